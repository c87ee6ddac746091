/*
 * Both forms of the message change together, so what() needs no conversion.
 */
#include "platform/rtl/exceptions.h"

namespace kyt {

// FUtf8 is built from FMessage, which must stay declared first.
Exception::Exception(String Msg) : FMessage(std::move(Msg)), FUtf8(StringToUtf8(FMessage)) {}

Exception::Exception(std::string_view Utf8Msg)
    : FMessage(Utf8ToString(Utf8Msg)), FUtf8(StringToUtf8(FMessage)) {}

void Exception::SetMessage(String Msg) {
  FMessage = std::move(Msg);
  FUtf8 = StringToUtf8(FMessage);
}

}  // namespace kyt
