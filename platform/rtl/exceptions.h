// Exceptions of the run-time layer. Exception holds its message as a String; what() returns
// the same text in UTF-8. Every error class of the suite derives from Exception, and a class
// declared with KYT_DECLARE_EXCEPTION adds no field of its own.
#pragma once

#include <exception>
#include <string>

#include "platform/rtl/strings.h"
#include "platform/rtl/types.h"

namespace kyt {

class Exception : public std::exception {
 public:
  explicit Exception(String Msg);
  explicit Exception(std::string_view Utf8Msg);
  explicit Exception(const char* Utf8Msg) : Exception(std::string_view(Utf8Msg)) {}
  const String& Message() const noexcept { return FMessage; }
  void SetMessage(String Msg);
  const char* what() const noexcept override { return FUtf8.c_str(); }

 private:
  String FMessage;
  std::string FUtf8;
};

// Declares class Name : public Base with the message constructors of Exception.
#define KYT_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {              \
   public:                                \
    using Base::Base;                     \
  }

KYT_DECLARE_EXCEPTION(EAbort, Exception);
KYT_DECLARE_EXCEPTION(EMathError, Exception);
KYT_DECLARE_EXCEPTION(EInvalidOp, EMathError);
KYT_DECLARE_EXCEPTION(EZeroDivide, EMathError);
KYT_DECLARE_EXCEPTION(EOverflow, EMathError);
KYT_DECLARE_EXCEPTION(EUnderflow, EMathError);
KYT_DECLARE_EXCEPTION(EIntError, Exception);
KYT_DECLARE_EXCEPTION(EDivByZero, EIntError);
KYT_DECLARE_EXCEPTION(ERangeError, EIntError);
KYT_DECLARE_EXCEPTION(EIntOverflow, EIntError);
KYT_DECLARE_EXCEPTION(EConvertError, Exception);
KYT_DECLARE_EXCEPTION(EOutOfMemory, Exception);
KYT_DECLARE_EXCEPTION(EListError, Exception);
KYT_DECLARE_EXCEPTION(EStringListError, EListError);
KYT_DECLARE_EXCEPTION(EStreamError, Exception);
KYT_DECLARE_EXCEPTION(EReadError, EStreamError);
KYT_DECLARE_EXCEPTION(EWriteError, EStreamError);
KYT_DECLARE_EXCEPTION(EFilerError, EStreamError);
KYT_DECLARE_EXCEPTION(EFOpenError, EFilerError);
KYT_DECLARE_EXCEPTION(EFCreateError, EFilerError);
KYT_DECLARE_EXCEPTION(EInvalidPointer, Exception);
KYT_DECLARE_EXCEPTION(EInvalidArgument, Exception);
KYT_DECLARE_EXCEPTION(ENotSupportedException, Exception);
KYT_DECLARE_EXCEPTION(EInvalidOperation, Exception);

// Input/output error with the operating-system or run-time error code.
class EInOutError : public Exception {
 public:
  EInOutError(String Msg, Integer Code) : Exception(std::move(Msg)), ErrorCode(Code) {}
  EInOutError(std::string_view Msg, Integer Code) : Exception(Msg), ErrorCode(Code) {}
  Integer ErrorCode;
};

}  // namespace kyt
