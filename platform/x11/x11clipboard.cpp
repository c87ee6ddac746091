// The X11 backend's clipboard: the CLIPBOARD selection, served from and read into TClipboard.
#include <poll.h>

#include <cstdlib>
#include <cstring>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/images.h"
#include "platform/x11/x11impl.h"
#include "platform/x11/x11util.h"

namespace kyt::detail {

namespace {
// Data larger than this goes by INCR, in chunks of this size.
constexpr std::size_t kIncrChunk = 256 * 1024;
// How long another owner may take for each answer.
constexpr auto kAnswerTime = std::chrono::seconds(1);

}  // namespace

// Claims the CLIPBOARD selection for FClipWindow and answers other clients from TClipboard, or
// fetches text and PNG bytes from another owner. Reading goes through Convert, which asks for one
// target and blocks in WaitFor; events that do not match are queued in FPending for later. Serving
// is driven by events: HandleSelectionRequest lets AnswerRequest write the property, then notifies
// the requestor. Data over kIncrChunk is kept in FOutgoing, and HandleClipboardProperty sends the
// next chunk whenever the requestor deletes the property, so a transfer advances only while
// property events are dispatched.
void TX11Impl::Announce() {
  xcb_set_selection_owner(FConn, FClipWindow, Atom(aClipboard), FLastTime);
  FOwnClipboard = true;
  Flush();
}

bool TX11Impl::ForeignOwner() {
  // The server knows: a SelectionClear may still be on its way.
  xcb_get_selection_owner_reply_t* r = xcb_get_selection_owner_reply(
      FConn, xcb_get_selection_owner(FConn, Atom(aClipboard)), nullptr);
  // A failed query counts as no foreign owner, just like an unowned selection.
  if (r == nullptr) return false;
  const xcb_window_t owner = r->owner;
  std::free(r);
  return owner != XCB_NONE && owner != FClipWindow;
}

bool TX11Impl::ReadText(String& Text) {
  std::string data;
  xcb_atom_t type = 0;
  // UTF-8 comes first because it can hold any character; STRING is for owners that refuse it. Each
  // attempt has its own deadline, so a silent owner costs about two seconds before the result is
  // false, with Text unchanged.
  if (!Convert(Atom(aUtf8String), data, type) && !Convert(XCB_ATOM_STRING, data, type))
    return false;
  // The owner may answer with another type than the one asked for: its type tells the bytes.
  TSelectionEncoding encoding = TSelectionEncoding::Utf8;
  if (type == XCB_ATOM_STRING)
    encoding = TSelectionEncoding::Latin1;
  else if (type == Atom(aCompoundText))
    encoding = TSelectionEncoding::CompoundText;
  Text = SelectionText(data, encoding);
  return true;
}

bool TX11Impl::ReadPng(TBytes& Data) {
  std::string data;
  xcb_atom_t type = 0;
  // An empty answer counts as a failure, so Data is replaced only when there are bytes.
  if (!Convert(Atom(aImagePng), data, type) || data.empty()) return false;
  Data.assign(data.begin(), data.end());
  return true;
}

xcb_generic_event_t* TX11Impl::WaitFor(const std::function<bool(xcb_generic_event_t*)>& Match,
                                       std::chrono::steady_clock::time_point Deadline) {
  for (;;) {
    // Events already received are drained before the clock is looked at, so a match that has
    // arrived is found even after the deadline.
    if (xcb_generic_event_t* e = xcb_poll_for_event(FConn)) {
      if (Match(e)) return e;
      // Everything else is handled later, in order.
      FPending.push_back(e);
      continue;
    }
    // A broken connection also yields no event, so it is checked before sleeping on the socket.
    CheckConnection();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        Deadline - std::chrono::steady_clock::now());
    // The cast truncates, so less than one millisecond counts as expired. The test also keeps a
    // negative timeout, which poll takes as endless, away from it.
    if (left.count() <= 0) return nullptr;
    // The result of poll is not needed: after input, a timeout or a signal the loop looks for
    // events again and recomputes the time left.
    pollfd p{xcb_get_file_descriptor(FConn), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(left.count()));
  }
}

// Data is assigned only on success, so a refusal, a timeout or a transfer broken off halfway
// leaves the caller's bytes alone.
bool TX11Impl::Convert(xcb_atom_t Target, std::string& Data, xcb_atom_t& Type) {
  const xcb_atom_t prop = Atom(aSelectionProperty);
  // A value left from an earlier conversion must not be taken for this answer.
  xcb_delete_property(FConn, FClipWindow, prop);
  xcb_convert_selection(FConn, FClipWindow, Atom(aClipboard), Target, prop, FLastTime);
  Flush();
  const xcb_window_t me = FClipWindow;
  const xcb_atom_t clipboard = Atom(aClipboard);
  xcb_generic_event_t* e = WaitFor(
      [&](xcb_generic_event_t* ev) {
        // The top bit marks events sent by another client, as a selection owner's answer is: 31
        // arrives as 159, and the mask gives 31 again.
        if ((ev->response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
        const auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(ev);
        return n->requestor == me && n->selection == clipboard;
      },
      std::chrono::steady_clock::now() + kAnswerTime);
  if (e == nullptr) return false;
  // An owner that cannot supply the target answers with no property.
  const bool answered = reinterpret_cast<xcb_selection_notify_event_t*>(e)->property != XCB_NONE;
  std::free(e);
  if (!answered) return false;

  // Reads and deletes the property; false when it cannot be read.
  auto take = [&](std::string& Out, xcb_atom_t& OutType) {
    // The length counts 4-byte units, so the whole value comes in one reply. The 1 asks the server
    // to delete the property after the read, which during INCR is the signal for the next chunk.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        FConn, xcb_get_property(FConn, 1, me, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x3FFFFFFF),
        nullptr);
    if (r == nullptr) return false;
    OutType = r->type;
    const int len = xcb_get_property_value_length(r);
    Out.assign(static_cast<const char*>(xcb_get_property_value(r)),
               static_cast<std::size_t>(std::max(0, len)));
    std::free(r);
    Flush();
    return true;
  };
  std::string first;
  xcb_atom_t type = 0;
  if (!take(first, type)) return false;
  if (type != Atom(aIncr)) {
    Data = std::move(first);
    Type = type;
    return true;
  }
  // INCR: each chunk arrives as a new value of the property, which we delete to ask for the
  // next; an empty chunk ends the data.
  std::string all;
  for (;;) {
    // The deadline starts anew for each chunk: it limits the owner's silence, not the length of
    // the whole transfer.
    xcb_generic_event_t* ev = WaitFor(
        [&](xcb_generic_event_t* x) {
          if ((x->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
          const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(x);
          return p->window == me && p->atom == prop && p->state == XCB_PROPERTY_NEW_VALUE;
        },
        std::chrono::steady_clock::now() + kAnswerTime);
    if (ev == nullptr) return false;
    std::free(ev);
    std::string chunk;
    xcb_atom_t chunkType = 0;
    if (!take(chunk, chunkType)) return false;
    if (chunkType == Atom(aIncr)) continue;  // the announcement itself, seen late
    if (chunk.empty()) break;
    all += chunk;
    Type = chunkType;
  }
  Data = std::move(all);
  return true;
}

// Only writes the property; the caller notifies the requestor afterwards. False means that nothing
// was written and the request is to be refused.
bool TX11Impl::AnswerRequest(const xcb_selection_request_event_t& R, xcb_atom_t Property) {
  TClipboard& clip = Clipboard();
  const bool text = clip.HasFormat(CF_TEXT);
  const bool picture = clip.HasFormat(CF_BITMAP);
  std::string data;
  xcb_atom_t type = 0;
  if (R.target == Atom(aTargets)) {
    std::vector<xcb_atom_t> targets{Atom(aTargets)};
    if (text) targets.insert(targets.end(), {Atom(aUtf8String), XCB_ATOM_STRING, Atom(aText)});
    if (picture) targets.push_back(Atom(aImagePng));
    xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, R.requestor, Property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(targets.size()), targets.data());
    return true;
  }
  // TEXT leaves the encoding to the owner; the property's type tells the requestor that it got
  // UTF-8.
  if (text && (R.target == Atom(aUtf8String) || R.target == Atom(aText))) {
    data = StringToUtf8(WithLfLineEnds(clip.AsText()));
    type = Atom(aUtf8String);
  } else if (text && R.target == XCB_ATOM_STRING) {
    data = Latin1Of(WithLfLineEnds(clip.AsText()));
    type = XCB_ATOM_STRING;
  } else if (picture && R.target == Atom(aImagePng)) {
    TBitmap bmp;
    clip.AssignTo(&bmp);
    TPngImage png;
    png.Assign(&bmp);
    const TBytes bytes = png.SaveToBytes();
    data.assign(bytes.begin(), bytes.end());
    type = Atom(aImagePng);
  } else {
    return false;
  }
  // Exactly 262144 bytes still go in one property; 262145 start an INCR transfer.
  if (data.size() > kIncrChunk) {
    // Too large for one property: announce INCR and send chunks as the requestor deletes them.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Must precede the INCR announcement: property events of a foreign window reach us only once
    // selected, and a missed first deletion would stall the transfer.
    xcb_change_window_attributes(FConn, R.requestor, XCB_CW_EVENT_MASK, &mask);
    const auto size = static_cast<std::uint32_t>(data.size());
    xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, R.requestor, Property, Atom(aIncr), 32, 1,
                        &size);
    // A new request for the same property replaces an unfinished transfer; otherwise the lookup in
    // HandleClipboardProperty would find the old data first.
    std::erase_if(FOutgoing, [&](const TOutgoing& o) {
      return o.Requestor == R.requestor && o.Property == Property;
    });
    FOutgoing.push_back({R.requestor, Property, type, std::move(data), 0});
    return true;
  }
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, R.requestor, Property, type, 8,
                      static_cast<std::uint32_t>(data.size()), data.data());
  return true;
}

void TX11Impl::HandleSelectionRequest(const xcb_selection_request_event_t& R) {
  // Old clients name no property: the target's name serves.
  const xcb_atom_t property = R.property != XCB_NONE ? R.property : R.target;
  // The property is written before the notification below goes out, since the requestor reads it
  // on that event. A refusal is notified too, with no property, so that the requestor need not
  // wait.
  const bool ok = FOwnClipboard && R.selection == Atom(aClipboard) && AnswerRequest(R, property);
  xcb_selection_notify_event_t n{};
  n.response_type = XCB_SELECTION_NOTIFY;
  n.time = R.time;
  n.requestor = R.requestor;
  n.selection = R.selection;
  n.target = R.target;
  n.property = ok ? property : XCB_NONE;
  xcb_send_event(FConn, 0, R.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
  Flush();
}

void TX11Impl::HandleClipboardProperty(const xcb_property_notify_event_t& P) {
  // Our own writes raise property events as well; answering those would overwrite a chunk before
  // it was read.
  if (P.state != XCB_PROPERTY_DELETE) return;
  auto it = std::find_if(FOutgoing.begin(), FOutgoing.end(), [&](const TOutgoing& o) {
    return o.Requestor == P.window && o.Property == P.atom;
  });
  if (it == FOutgoing.end()) return;
  // For 600000 bytes, successive deletions send 262144, 262144, 75712 and finally 0 bytes.
  const std::size_t n = std::min(kIncrChunk, it->Data.size() - it->Offset);
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, it->Requestor, it->Property, it->Type, 8,
                      static_cast<std::uint32_t>(n), it->Data.data() + it->Offset);
  // The empty chunk after the last one ends the transfer.
  if (n == 0) {
    FOutgoing.erase(it);
  } else {
    it->Offset += n;
  }
  Flush();
}

}  // namespace kyt::detail
