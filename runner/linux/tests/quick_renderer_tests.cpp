/*
 * Checks chooseQuickRenderer, which maps facts about the display and environment to a renderer
 * choice. Each table case starts from an X server with direct rendering and changes one or two
 * facts, so a failing row names the single fact that changed the answer. The second test checks
 * that a backend the user named always yields toolkitDefault, even where the same facts without it
 * would pick software.
 */
#include "desktop/quick_renderer.h"

#include <gtest/gtest.h>

namespace vellicor::runner {
namespace {

// The baseline every case is varied from: an X server that offers direct rendering, which the
// first row expects to keep the toolkit default.
RendererFacts hardware() {
  RendererFacts facts;
  facts.x11 = true;
  facts.directRendering = true;
  return facts;
}

struct Case {
  const char* what;
  RendererFacts facts;
  QuickRenderer expected;
};

TEST(QuickRenderer, SoftwareOnlyWhereOpenGlWouldBeASoftwareRasteriser) {
  // Copies the baseline and applies one change, so each row differs from hardware() only in the
  // fields its lambda sets.
  const auto with = [](auto change) {
    RendererFacts facts = hardware();
    change(facts);
    return facts;
  };
  const Case cases[] = {
      {"direct rendering", hardware(), QuickRenderer::toolkitDefault},
      {"no DRI on the server (Xvfb, a remote display)",
       with([](RendererFacts& f) { f.directRendering = false; }), QuickRenderer::software},
      {"Mesa told to rasterise in software", with([](RendererFacts& f) { f.alwaysSoftware = "1"; }),
       QuickRenderer::software},
      {"the same, spelt as Mesa also reads it",
       with([](RendererFacts& f) { f.alwaysSoftware = " True"; }), QuickRenderer::software},
      {"told not to", with([](RendererFacts& f) { f.alwaysSoftware = "0"; }),
       QuickRenderer::toolkitDefault},
      {"llvmpipe named", with([](RendererFacts& f) { f.galliumDriver = "llvmpipe"; }),
       QuickRenderer::software},
      {"softpipe named", with([](RendererFacts& f) { f.galliumDriver = "softpipe"; }),
       QuickRenderer::software},
      {"a GPU driver named", with([](RendererFacts& f) { f.galliumDriver = "radeonsi"; }),
       QuickRenderer::toolkitDefault},
      {"not an X server", with([](RendererFacts& f) {
         // With x11 false, missing direct rendering no longer selects software, so that rule holds
         // only on an X server.
         f.x11 = false;
         f.directRendering = false;
       }),
       QuickRenderer::toolkitDefault},
  };
  for (const Case& c : cases) {
    // c.what is streamed into the failure message, so a failing row is identified by its
    // description rather than its index.
    EXPECT_EQ(chooseQuickRenderer(c.facts), c.expected) << c.what;
  }
}

// The user's own choice stands, whatever the display offers.
TEST(QuickRenderer, NamedRendererStands) {
  // These facts alone choose software (alwaysSoftware "1" on X11), so any toolkitDefault below can
  // only come from the named backend.
  RendererFacts software;
  software.x11 = true;
  software.alwaysSoftware = "1";
  for (const char* backend : {"rhi", "opengl", "software"}) {
    RendererFacts facts = software;
    facts.quickBackend = backend;
    EXPECT_EQ(chooseQuickRenderer(facts), QuickRenderer::toolkitDefault) << backend;
  }
  RendererFacts facts = software;
  facts.rhiBackend = "opengl";
  EXPECT_EQ(chooseQuickRenderer(facts), QuickRenderer::toolkitDefault);
  // A whitespace-only rhiBackend counts as unset, so the software choice returns.
  facts.rhiBackend = " ";
  EXPECT_EQ(chooseQuickRenderer(facts), QuickRenderer::software) << "blank is unset";
}

}  // namespace
}  // namespace vellicor::runner
