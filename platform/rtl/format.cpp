/*
 * Expands a format string by copying plain text and replacing each % specifier with one argument's
 * text. Format builds a TFormatter for a single pass: Run walks the string and hands the position
 * after a % to Specifier, which parses index, width and precision, has Convert produce the text,
 * then pads it. Values and '*' fields draw on one shared argument counter through Next, so the
 * order of those reads decides which argument goes where. Malformed input or a wrong kind ends the
 * whole call with EConvertError.
 */
#include "platform/rtl/format.h"

#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {

[[noreturn]] void RaiseInvalid(StringView Fmt) {
  throw EConvertError(u"Format '" + String(Fmt) + u"' invalid or incompatible with argument");
}

[[noreturn]] void RaiseMissing(StringView Fmt) {
  throw EConvertError(u"No argument for format '" + String(Fmt) + u"'");
}

bool IsDigit(Char c) {
  return c >= u'0' && c <= u'9';
}

// Unsigned digits of v in the given base, upper case.
String UnsignedText(UInt64 v, unsigned base) {
  String out;
  // Runs at least once so that 0 gives "0". Digits come lowest first and go in at the front: 255
  // in base 16 gives F, then F.
  do {
    const unsigned d = static_cast<unsigned>(v % base);
    out.insert(out.begin(), static_cast<Char>(d < 10 ? u'0' + d : u'A' + d - 10));
    v /= base;
  } while (v != 0);
  return out;
}

// Bits of an integer argument as unsigned of its width.
UInt64 UnsignedBits(const TVarRec& a) {
  // A 32-bit argument is held sign-extended in 64 bits, so it is narrowed first: -1 gives
  // FFFFFFFF, not sixteen F digits.
  return a.Kind() == TVarRec::vkInteger
             ? static_cast<UInt64>(static_cast<std::uint32_t>(a.AsInt64()))
             : static_cast<UInt64>(a.AsInt64());
}

class TFormatter {
 public:
  TFormatter(StringView fmt, std::initializer_list<TVarRec> args) : fmt_(fmt), args_(args) {}

  String Run() {
    String out;
    std::size_t i = 0;
    while (i < fmt_.size()) {
      const Char c = fmt_[i++];
      if (c != u'%') {
        out += c;
        continue;
      }
      if (i < fmt_.size() && fmt_[i] == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      out += Specifier(i);
    }
    return out;
  }

 private:
  const TVarRec& Next() {
    // Also catches an explicit index past the end, since Specifier stores the index without a
    // range check.
    if (next_ >= args_.size()) RaiseMissing(fmt_);
    return args_.begin()[next_++];
  }

  // Number or '*' at i; -1 when neither is there. A '*' takes an integer argument, which may
  // be negative (FromArg tells the caller so); no field may exceed a million characters.
  Int64 Number(std::size_t& i, bool& FromArg) {
    constexpr Int64 kLimit = 1000000;
    FromArg = i < fmt_.size() && fmt_[i] == u'*';
    if (FromArg) {
      ++i;
      const TVarRec& a = Next();
      if (a.Kind() != TVarRec::vkInteger && a.Kind() != TVarRec::vkInt64) RaiseInvalid(fmt_);
      if (a.AsInt64() > kLimit || a.AsInt64() < -kLimit) RaiseInvalid(fmt_);
      return a.AsInt64();
    }
    if (i >= fmt_.size() || !IsDigit(fmt_[i])) return -1;
    Int64 v = 0;
    for (; i < fmt_.size() && IsDigit(fmt_[i]); ++i) {
      v = v * 10 + (fmt_[i] - u'0');
      // Tested after each digit, so v is at most a million before the next multiplication and
      // cannot overflow.
      if (v > kLimit) RaiseInvalid(fmt_);
    }
    return v;
  }

  String Specifier(std::size_t& i) {
    bool left = false, fromArg = false;
    Int64 width = Number(i, fromArg);
    if (i < fmt_.size() && fmt_[i] == u':') {  // what was read is the argument index
      if (width < 0) RaiseInvalid(fmt_);
      // Later specifiers go on from here: after "%1:s", a plain "%s" takes argument 2.
      next_ = static_cast<std::size_t>(width);
      ++i;
      width = -1;
      fromArg = false;
    }
    // Reached when no number came first, or when that number was an index. In "%-6s" the first
    // read finds nothing, then '-' and 6 are taken here.
    if (width < 0 && !fromArg) {
      if (i < fmt_.size() && fmt_[i] == u'-') {
        left = true;
        ++i;
      }
      width = Number(i, fromArg);
    }
    if (width < 0 && fromArg) {  // a negative width from the arguments left-justifies
      left = true;
      width = -width;
    }
    Int64 prec = -1;
    if (i < fmt_.size() && fmt_[i] == u'.') {
      ++i;
      prec = Number(i, fromArg);
      if (prec < 0 && !fromArg) RaiseInvalid(fmt_);  // a negative '*' precision counts as none
    }
    if (i >= fmt_.size()) RaiseInvalid(fmt_);
    // Only the two cases of a letter map to that letter, so no other character can reach a case in
    // Convert.
    const Char type = static_cast<Char>(fmt_[i] | 0x20);  // lower case for letters
    ++i;
    String text = Convert(type, prec);
    // Text longer than the field is kept whole, and an absent width (-1) never pads.
    if (width > static_cast<Int64>(text.size())) {
      const std::size_t pad = static_cast<std::size_t>(width) - text.size();
      if (left) {
        text.append(pad, u' ');
      } else {
        text.insert(0, pad, u' ');
      }
    }
    return text;
  }

  String Convert(Char type, Int64 prec) {
    // The argument is taken before the type is checked, so an unknown type with no arguments left
    // reports a missing argument.
    const TVarRec& a = Next();
    const bool isInt = a.Kind() == TVarRec::vkInteger || a.Kind() == TVarRec::vkInt64;
    const bool isFloat = a.Kind() == TVarRec::vkExtended;
    const Integer p = static_cast<Integer>(prec);
    switch (type) {
      case u'd':
      case u'u':
      case u'x': {
        if (!isInt) RaiseInvalid(fmt_);
        const Int64 v = a.AsInt64();
        String digits;
        bool negative = false;
        if (type == u'd') {
          negative = v < 0;
          // Negating as unsigned keeps the lowest Int64 defined: its magnitude 2^63 has no signed
          // counterpart.
          digits = UnsignedText(negative ? 0 - static_cast<UInt64>(v) : static_cast<UInt64>(v), 10);
        } else {
          digits = UnsignedText(UnsignedBits(a), type == u'x' ? 16 : 10);
        }
        // The sign is not counted: "%.5d" with -42 pads "42" to "00042" and returns "-00042".
        if (p > static_cast<Integer>(digits.size())) digits.insert(0, p - digits.size(), u'0');
        return negative ? u"-" + digits : digits;
      }
      case u'f':
      case u'n':
        if (!isFloat) RaiseInvalid(fmt_);
        // FloatToStrF limits the decimals to 18 and switches to its general form when the value
        // has more than 18 integer digits.
        return FloatToStrF(a.AsExtended(), type == u'f' ? ffFixed : ffNumber, 18, p < 0 ? 2 : p);
      case u'e':
        if (!isFloat) RaiseInvalid(fmt_);
        return FloatToStrF(a.AsExtended(), ffExponent, p < 0 ? 15 : p, 3);
      case u'g':
        if (!isFloat) RaiseInvalid(fmt_);
        return FloatToStrF(a.AsExtended(), ffGeneral, p < 0 ? 15 : p, 0);
      case u's': {
        if (a.Kind() != TVarRec::vkString && a.Kind() != TVarRec::vkChar) RaiseInvalid(fmt_);
        const String& s = a.AsString();
        return (p >= 0 && static_cast<std::size_t>(p) < s.size())
                   ? s.substr(0, static_cast<std::size_t>(p))
                   : s;
      }
      default:
        RaiseInvalid(fmt_);
    }
  }

  StringView fmt_;
  // Refers to the caller's array without owning it, so a TFormatter must not outlive the call that
  // supplied the arguments.
  std::initializer_list<TVarRec> args_;
  std::size_t next_ = 0;
};

}  // namespace

String Format(StringView Fmt, std::initializer_list<TVarRec> Args) {
  return TFormatter(Fmt, Args).Run();
}

}  // namespace kyt
