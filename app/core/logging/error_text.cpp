/*
 * Turns a caught exception into log text by rethrowing it and trying std::exception, then QString,
 * then anything else.
 */
#include "core/logging/error_text.h"

namespace vellicor::logging {

QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (const QString& text) {
    return text;
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace vellicor::logging
