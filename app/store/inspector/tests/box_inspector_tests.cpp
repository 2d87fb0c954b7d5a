/*
 * Tests BoxInspector against a FakeDiagnosticService and the engine that StoreTest provides.
 * Opening a box makes the inspector register its three methods once and post a registration event.
 * The fixture's call() then sends a tool's request to listBoxes, getBoxFrames or loadValue and
 * renders the answer as text. The tests cover registration and unregistration, argument checking,
 * event subscription, the events posted when a failed write is undone, the order and bytes of
 * frames, reply-size paging, and an inspector that is destroyed while boxes stay open.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_diagnostic_service.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/box.h"
#include "store/inspector/box_inspector.h"
#include "store/inspector/connect_action.h"
#include "store/quillet_error.h"
#include "store/type_adapter.h"
#include "store_fixture.h"

namespace quillet {
namespace {

using test::FaultyFileSystem;
using Op = FaultyFileSystem::Op;

// A user type for checking how adapter-written values appear in frames; equals is false for any
// Object that is not a Point.
struct Point : Object {
  Point(int x, int y) : x(x), y(y) {}
  int x, y;
  bool equals(const Object& o) const override {
    const auto* p = dynamic_cast<const Point*>(&o);
    return p && p->x == x && p->y == y;
  }
};

// Writes each coordinate as a single byte, so test coordinates must fit in a byte.
struct PointAdapter : TypeAdapter<Point> {
  PointAdapter() : TypeAdapter(7) {}
  Value read(BinaryReader& r) const override {
    // x is read in its own statement because the order in which function arguments are evaluated
    // is unspecified, and x must be read first.
    const int x = r.readByte();
    return Value::make<Point>(x, r.readByte());
  }
  void write(BinaryWriter& w, const Point& p) const override {
    w.writeByte(p.x);
    w.writeByte(p.y);
  }
};

const std::string kListBoxes = "ext.quillet_ce.listBoxes";
const std::string kGetBoxFrames = "ext.quillet_ce.getBoxFrames";
const std::string kLoadValue = "ext.quillet_ce.loadValue";

class BoxInspectorTest : public test::StoreTest {
 protected:
  // The inspector is built before the test opens any box, so it sees the first opening and
  // registers its methods then.
  BoxInspectorTest() { inspector_.emplace(*engine_, service_); }
  // Destroys the inspector in the destructor body, before the remaining members and the StoreTest
  // base are torn down.
  ~BoxInspectorTest() override { inspector_.reset(); }

  // The events posted, each as "kind data".
  std::vector<std::string> events() const {
    // One line per posted event, in posting order, so a whole sequence can be compared with
    // EXPECT_EQ.
    std::vector<std::string> lines;
    for (const auto& event : service_.events())
      lines.push_back(event.kind + " " + event.data.dump());
    return lines;
  }
  // The method's answer: the result's JSON text, or "error <code>: <message>".
  std::string call(const std::string& method,
                   const std::optional<std::string>& args = std::nullopt) const {
    return text(service_.call(method, args));
  }
  // An error response's result is never read; a success is dumped whole, which is why answers look
  // like {"result":...}.
  static std::string text(const ServiceResponse& response) {
    if (response.isError())
      return "error " + std::to_string(response.errorCode) + ": " + response.errorMessage;
    return response.result->dump();
  }

  testing::FakeDiagnosticService service_;
  std::optional<BoxInspector> inspector_;
};

TEST(ConnectNames, MethodAndEventNamesCarryThePrefix) {
  EXPECT_EQ(methodName(ConnectAction::getBoxFrames), "ext.quillet_ce.getBoxFrames");
  EXPECT_EQ(eventKind(ConnectEvent::boxUnregistered), "ext.quillet_ce.boxUnregistered");
  EXPECT_EQ(toString(ConnectAction::loadValue), "ConnectAction.loadValue");
  EXPECT_EQ(toString(ConnectEvent::boxEvent), "ConnectEvent.boxEvent");
}

// Opening under "History_Plain" registers the lower-cased name, and reopening under that
// lower-cased name returns the same box.
TEST_F(BoxInspectorTest, FirstOpeningRegistersTheMethodsInOrderAndPostsTheLowerCasedName) {
  EXPECT_TRUE(service_.methodOrder().empty());
  auto box = open("History_Plain");
  EXPECT_EQ(service_.methodOrder(), (std::vector{kListBoxes, kGetBoxFrames, kLoadValue}));
  EXPECT_EQ(events(),
            std::vector<std::string>{"ext.quillet_ce.boxRegistered {\"name\":\"history_plain\"}"});
  EXPECT_EQ(open("history_plain"), box);  // already open: nothing new
  open("second");
  // A second box adds no methods; they are registered only at the first opening.
  EXPECT_EQ(service_.methodOrder().size(), 3u);
  // Registered names are listed in opening order.
  EXPECT_EQ(inspector_->registeredBoxes(), (std::vector<std::string>{"history_plain", "second"}));
}

// closeBox, deleteFromDisk and deleteBoxFromDisk each take the box out of the inspector, so a
// box opened again under that name is registered and listed afresh.
TEST_F(BoxInspectorTest, EveryWayABoxLeavesUnregistersIt) {
  // Each way is run on a fresh "cache" box; the deleteBoxFromDisk way ignores the Box and goes
  // through the engine by name.
  const std::vector<std::pair<const char*, std::function<void(Box&)>>> ways = {
      {"closeBox", [](Box& box) { box.closeBox(); }},
      {"deleteFromDisk", [](Box& box) { box.deleteFromDisk(); }},
      {"deleteBoxFromDisk", [this](Box&) { engine_->deleteBoxFromDisk("cache"); }},
  };
  for (const auto& [way, leave] : ways) {
    SCOPED_TRACE(way);
    auto first = open("cache");
    EXPECT_EQ(call(kListBoxes), "{\"result\":[\"cache\"]}");
    // Cleared so that only the event caused by leaving is checked.
    service_.clearEvents();
    leave(*first);
    EXPECT_EQ(events(),
              std::vector<std::string>{"ext.quillet_ce.boxUnregistered {\"name\":\"cache\"}"});
    EXPECT_FALSE(inspector_->isSubscribed("cache"));
    EXPECT_EQ(call(kListBoxes), "{\"result\":[]}");
    // An unregistered name gives an empty frame list, not an error.
    EXPECT_EQ(call(kGetBoxFrames, R"({"name":"cache"})"), "{\"result\":[]}");

    auto again = open("cache");
    again->put(1, "new");
    // The put posts no box event because the new registration has not been subscribed by a
    // listBoxes yet, so the registration stays the last event.
    EXPECT_EQ(events().back(), "ext.quillet_ce.boxRegistered {\"name\":\"cache\"}");
    EXPECT_EQ(call(kListBoxes), "{\"result\":[\"cache\"]}");
    // Closes the box and clears the events so that the next way starts with no open box.
    again->closeBox();
    service_.clearEvents();
  }
}

// A box of the same name from a second engine is ignored: no event is posted, and loadValue still
// answers with the bytes of the first box's value.
TEST_F(BoxInspectorTest, ASecondRegistrationOfANameChangesNothing) {
  auto box = open("box");
  box->put(1, "first engine");
  StorageEngine other(fs_);
  other.initEngine(dir_ / "other");
  auto twin = other.openBox("box");  // same name, another box object
  service_.clearEvents();
  inspector_->notifyBoxRegistered(twin);
  EXPECT_TRUE(service_.events().empty());
  EXPECT_EQ(call(kLoadValue, R"({"name":"box","key":1})"),
            "{\"result\":[4,12,0,0,0,102,105,114,115,116,32,101,110,103,105,110,101]}");
}

// With the listener detached, the inspector never learns of the close, so all three methods then
// fail with -32000 instead of treating the box as absent.
TEST_F(BoxInspectorTest, ListingABoxClosedBehindTheInspectorsBackFails) {
  auto box = open("box");
  engine_->setRegistrationListener(nullptr);
  box->closeBox();
  engine_->setRegistrationListener(&*inspector_);
  EXPECT_EQ(call(kListBoxes), "error -32000: Box has already been closed.");
  EXPECT_EQ(call(kGetBoxFrames, R"({"name":"box"})"), "error -32000: Box has already been closed.");
  EXPECT_EQ(call(kLoadValue, R"({"name":"box","key":1})"),
            "error -32000: Box has already been closed.");
}

TEST_F(BoxInspectorTest, AnswersForBoxesThatAreNotRegistered) {
  open("box");
  EXPECT_EQ(call(kGetBoxFrames, R"({"name":"nobox"})"), "{\"result\":[]}");
  EXPECT_EQ(call(kLoadValue, R"({"name":"nobox","key":"k"})"), "{\"result\":null}");
  // Lookups here are case-sensitive, unlike opening, which lower-cases the name.
  EXPECT_EQ(call(kGetBoxFrames, R"({"name":"BOX"})"), "{\"result\":[]}");  // names are exact
}

TEST_F(BoxInspectorTest, BadArgumentsGetAnErrorResponse) {
  open("box")->put(1, 1);
  struct Case {
    std::string method;
    std::optional<std::string> args;
    std::string answer;
  };
  // Every argument error shares code -32602.
  const std::string invalid = "error -32602: ";
  // One case per rule: no args at all, args that are not an object, a missing or mistyped name,
  // and a key that is a float, above the int64 range (2^64 - 1) or an array. They also cover a
  // negative or string offset or limit, args text that does not parse, and finally 100,000 nested
  // brackets, which listBoxes accepts and answers normally.
  const std::vector<Case> cases = {
      {kGetBoxFrames, std::nullopt,
       invalid + "The arguments must be a JSON object with a \"name\"."},
      {kLoadValue, "[1]", invalid + "The arguments must be a JSON object with a \"name\"."},
      {kGetBoxFrames, "{}", invalid + "Missing argument \"name\"."},
      {kGetBoxFrames, R"({"name":5})", invalid + "The argument \"name\" must be a string."},
      {kLoadValue, R"({"name":null,"key":1})", invalid + "The argument \"name\" must be a string."},
      {kLoadValue, R"({"name":"box"})", invalid + "Missing argument \"key\"."},
      {kLoadValue, R"({"name":"box","key":1.5})",
       invalid + "The argument \"key\" must be an integer or a string."},
      {kLoadValue, R"({"name":"box","key":18446744073709551615})",
       invalid + "The argument \"key\" must be an integer or a string."},
      {kLoadValue, R"({"name":"box","key":[1]})",
       invalid + "The argument \"key\" must be an integer or a string."},
      {kGetBoxFrames, R"({"name":"box","offset":-1})",
       invalid + "The argument \"offset\" must be a non-negative integer."},
      {kGetBoxFrames, R"({"name":"box","limit":"all"})",
       invalid + "The argument \"limit\" must be a non-negative integer."},
      {kListBoxes, "{\"name\":", invalid + "The parameter \"args\" is not valid JSON."},
      {kListBoxes, "\"\xC3\x28\"", invalid + "The parameter \"args\" is not valid JSON."},
      {kListBoxes, "", invalid + "The parameter \"args\" is not valid JSON."},
      {kListBoxes, std::string(100000, '[') + std::string(100000, ']'), "{\"result\":[\"box\"]}"},
  };
  for (const Case& c : cases) {
    // The args are cut to 40 characters so that the 200,000-character case does not flood the
    // failure output.
    SCOPED_TRACE(c.method + " " + c.args.value_or("(none)").substr(0, 40));
    EXPECT_EQ(call(c.method, c.args), c.answer);
  }
  // An args parameter that is not a string at all gets a message of its own, distinct from args
  // text that does not parse.
  Json params = Json::object();
  params["args"] = 5;
  EXPECT_EQ(text(service_.callWithParams(kListBoxes, params)),
            invalid + "The parameter \"args\" must be a JSON text.");
}

// A box posts frame events only after a listBoxes call has subscribed it.
TEST_F(BoxInspectorTest, EventsFlowOnlyAfterListBoxes) {
  auto box = open("box");
  service_.clearEvents();
  box->put(1, "unwatched");
  EXPECT_TRUE(service_.events().empty());
  EXPECT_FALSE(inspector_->isSubscribed("box"));

  EXPECT_EQ(call(kListBoxes), "{\"result\":[\"box\"]}");
  EXPECT_TRUE(inspector_->isSubscribed("box"));
  // putAll posts one event per key in the given order, and deleteAll posts nothing for "absent".
  // The deletion event carries the removed value with deleted set to true.
  box->putAll({{"b", true}, {2, Value()}});
  box->deleteAll({1, "absent"});
  EXPECT_EQ(
      events(),
      (std::vector<std::string>{
          "ext.quillet_ce.boxEvent "
          R"({"box":"box","frame":{"key":"b","value":[3,1],"lazy":false,"deleted":false}})",
          "ext.quillet_ce.boxEvent "
          R"({"box":"box","frame":{"key":2,"value":[0],"lazy":false,"deleted":false}})",
          "ext.quillet_ce.boxEvent "
          R"({"box":"box","frame":{"key":1,"value":[4,9,0,0,0,117,110,119,97,116,99,104,101,100],"lazy":false,"deleted":true}})",
      }));
  service_.clearEvents();
  // A second listBoxes does not subscribe again: one put still posts exactly one event.
  EXPECT_EQ(call(kListBoxes), "{\"result\":[\"box\"]}");  // subscribed once only
  box->put(3, 3);
  EXPECT_EQ(service_.events().size(), 1u);
}

// The frames of putAll are applied and posted before the file write. When that write fails,
// cancelTransaction posts the restore of each replaced key first and then the removal of each
// newly added key. That gives 4 events: 2 from the write and 2 from its undo.
TEST_F(BoxInspectorTest, AFailedWritePostsTheEventsThatUndoIt) {
  auto box = open("box");
  box->put("kept", 1);
  call(kListBoxes);
  service_.clearEvents();
  // Makes the first write operation of the faulty file system fail.
  fs_->failAt(Op::write, 1);
  EXPECT_THROW(box->putAll({{"new", 2}, {"kept", 3}}), QuilletError);
  const auto& posted = service_.events();
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_EQ(posted[0].data["frame"].dump(),
            R"({"key":"new","value":[1,0,0,0,0,0,0,0,64],"lazy":false,"deleted":false})");
  EXPECT_EQ(posted[1].data["frame"]["key"], "kept");
  EXPECT_EQ(posted[2].data["frame"].dump(),  // the old value of "kept" back
            R"({"key":"kept","value":[1,0,0,0,0,0,0,240,63],"lazy":false,"deleted":false})");
  EXPECT_EQ(posted[3].data["frame"].dump(),  // "new" gone again
            R"({"key":"new","value":[1,0,0,0,0,0,0,0,64],"lazy":false,"deleted":true})");
}

// Integer keys come first in ascending order, then string keys in UTF-16 order, as in compareKeys.
TEST_F(BoxInspectorTest, FramesListIntegerKeysFirstWithInspectorBytes) {
  engine_->registerAdapter(std::make_shared<PointAdapter>());
  auto box = open("box");
  box->putAll({{"z", "s"}, {10, Value::make<Point>(1, 2)}, {"a", 1.5}, {2, Value()}});
  EXPECT_EQ(call(kGetBoxFrames, R"({"name":"box"})"),
            "{\"result\":["
            R"({"key":2,"value":[0],"lazy":false,"deleted":false},)"
            // user type 7 is stored as id 39, then the enum flag and the payload size
            R"({"key":10,"value":[39,0,2,0,0,0,1,2],"lazy":false,"deleted":false},)"
            R"({"key":"a","value":[2,0,0,0,0,0,0,248,63],"lazy":false,"deleted":false},)"
            R"({"key":"z","value":[4,1,0,0,0,115],"lazy":false,"deleted":false}]})");
  EXPECT_EQ(call(kLoadValue, R"({"name":"box","key":10})"), "{\"result\":[39,0,2,0,0,0,1,2]}");
  // A missing key in a registered box answers with the same bytes that key 2 holds for an empty
  // Value(), not with null.
  EXPECT_EQ(call(kLoadValue, R"({"name":"box","key":"missing"})"), "{\"result\":[0]}");
}

TEST_F(BoxInspectorTest, LargeAnswersArePagedNotSent) {
  inspector_.reset();
  // A reply limit of 4096 bytes, so that 100 small frames are already too large.
  inspector_.emplace(*engine_, service_, 4096);
  auto box = open("box");
  for (int key = 0; key < 100; ++key)
    box->put(key, std::string(20, 'x'));
  const std::string tooLarge = call(kGetBoxFrames, R"({"name":"box"})");
  // rfind(prefix, 0) == 0 checks only that the message starts with this text.
  EXPECT_EQ(tooLarge.rfind("error -32001: The frames of box \"box\" from offset 0 exceed one "
                           "reply of 4096 bytes; ask for fewer with \"offset\" and \"limit\".",
                           0),
            0u)
      << tooLarge;
  // From offset 98 only keys 98 and 99 remain, so a limit of 5 yields 2 frames.
  const Json page =
      service_.call(kGetBoxFrames, R"({"name":"box","offset":98,"limit":5})").result->at("result");
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0]["key"], 98);
  EXPECT_EQ(call(kGetBoxFrames, R"({"name":"box","offset":1000})"), "{\"result\":[]}");
  EXPECT_EQ(call(kGetBoxFrames, R"({"name":"box","limit":0})"), "{\"result\":[]}");
  // A limit of 2^64 - 1 is a valid argument; the request then fails only because the reply is too
  // large.
  EXPECT_EQ(
      service_.call(kGetBoxFrames, R"({"name":"box","limit":18446744073709551615})").errorCode,
      service_error::kReplyTooLarge);

  // In the JSON reply each byte becomes a decimal number and a comma, so 2000 'y' bytes (121 each)
  // take about 8000 characters, well over 4096.
  box->put("big", std::string(2000, 'y'));
  EXPECT_EQ(call(kLoadValue, R"({"name":"box","key":"big"})"),
            "error -32001: The value of key \"big\" in box \"box\" exceeds one reply of 4096 "
            "bytes.");
}

// Destroying the inspector clears the engine's registration listener, so later puts, closes and
// openings post nothing.
TEST_F(BoxInspectorTest, ADestroyedInspectorLeavesTheEngineAndItsBoxesAlone) {
  auto box = open("box");
  call(kListBoxes);
  inspector_.reset();
  EXPECT_EQ(engine_->registrationListener(), nullptr);
  service_.clearEvents();
  box->put(1, 1);
  box->closeBox();
  open("later");
  EXPECT_TRUE(service_.events().empty());
}

}  // namespace
}  // namespace quillet
