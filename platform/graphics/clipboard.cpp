/*
 * Holds text, a bitmap and registered-format buffers behind one recursive lock. A put empties the
 * old contents, stores its value and then announces the change to the installed provider, if there
 * is one. Reads of text and pictures ask Foreign first and go to the provider while another
 * program owns the system clipboard; otherwise they use the local fields. Between Open and Close
 * only the first put empties, so several formats can stand together.
 */
#include "platform/graphics/clipboard.h"

#include <atomic>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/images.h"

namespace kyt {

namespace {
std::atomic<TClipboardProvider*> gProvider{nullptr};
}  // namespace

void SetClipboardProvider(TClipboardProvider* Provider) {
  gProvider = Provider;
}

TClipboardProvider* ClipboardProvider() {
  return gProvider;
}

TClipboardProvider* TClipboard::Foreign() {
  // A single load, so the null test and the calls use the same pointer even if
  // SetClipboardProvider runs in between.
  TClipboardProvider* p = gProvider;
  return p != nullptr && p->ForeignOwner() ? p : nullptr;
}

void TClipboard::Announce() {
  if (TClipboardProvider* p = gProvider) p->Announce();
}

TClipboard::TClipboard() = default;
TClipboard::~TClipboard() = default;

void TClipboard::Open() {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  // Only the outermost Open resets the flag; a nested one must not let the next put wipe what the
  // outer group has stored.
  if (FOpenCount++ == 0) FEmptiedInOpen = false;
}

void TClipboard::Close() {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  if (FOpenCount > 0) --FOpenCount;
}

void TClipboard::ClearContents() {
  FHasText = false;
  FText.clear();
  FBitmap.reset();
  FBuffers.clear();
}

void TClipboard::Clear() {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  ClearContents();
  Announce();
}

// The caller must hold FLock. Open, SetAsText, Assign, Close leaves both text and bitmap; the same
// two puts without Open leave only the bitmap.
void TClipboard::BeginPut() {
  if (FOpenCount > 0) {
    if (FEmptiedInOpen) return;
    FEmptiedInOpen = true;
  }
  ClearContents();
}

bool TClipboard::HasFormat(TClipboardFormat Format) const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  if (TClipboardProvider* p = Foreign()) {
    if (Format == CF_TEXT || Format == CF_UNICODETEXT) {
      // Availability is found by a full read whose result is dropped, so this test costs as much
      // as AsText.
      String t;
      return p->ReadText(t);
    }
    if (Format == CF_BITMAP || Format == CF_PICTURE) {
      TBytes d;
      return p->ReadPng(d);
    }
    return false;
  }
  if (Format == CF_TEXT || Format == CF_UNICODETEXT) return FHasText;
  if (Format == CF_BITMAP || Format == CF_PICTURE) return FBitmap != nullptr;
  return FBuffers.count(Format) != 0;
}

String TClipboard::AsText() const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  if (TClipboardProvider* p = Foreign()) {
    String t;
    return p->ReadText(t) ? t : String();
  }
  return FHasText ? FText : String();
}

void TClipboard::ReadText(const std::function<void(StringView)>& Use) const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  if (Foreign() != nullptr) {
    // The local string keeps the view valid during Use. AsText locks FLock again, which needs the
    // recursive mutex.
    const String t = AsText();
    Use(t);
    return;
  }
  Use(FHasText ? StringView(FText) : StringView());
}

void TClipboard::SetAsText(const String& Value) {
  SetAsText(String(Value));
}

void TClipboard::SetAsText(String&& Value) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  BeginPut();
  FText = std::move(Value);
  FHasText = true;
  Announce();
}

void TClipboard::Assign(TPersistent* Source) {
  // The copy is made before BeginPut, so an unsupported source or a failing copy leaves the
  // clipboard as it was.
  auto bmp = std::make_unique<TBitmap>();
  if (dynamic_cast<TBitmap*>(Source) != nullptr || dynamic_cast<TRasterImage*>(Source) != nullptr)
    bmp->Assign(Source);
  else
    return TPersistent::Assign(Source);
  std::lock_guard<std::recursive_mutex> lock(FLock);
  BeginPut();
  FBitmap = std::move(bmp);
  Announce();
}

void TClipboard::AssignTo(TPersistent* Dest) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  if (TClipboardProvider* p = Foreign();
      p != nullptr &&
      (dynamic_cast<TBitmap*>(Dest) != nullptr || dynamic_cast<TRasterImage*>(Dest) != nullptr)) {
    TBytes png;
    if (p->ReadPng(png)) {
      TPngImage image;
      image.LoadFromBytes(png);
      Dest->Assign(&image);
      return;
    }
  }
  if (FBitmap != nullptr &&
      (dynamic_cast<TBitmap*>(Dest) != nullptr || dynamic_cast<TRasterImage*>(Dest) != nullptr)) {
    Dest->Assign(FBitmap.get());
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TClipboard::SetBuffer(TClipboardFormat Format, const TBytes& Data) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  BeginPut();
  FBuffers[Format] = Data;
  Announce();
}

TBytes TClipboard::GetBuffer(TClipboardFormat Format) const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  if (Foreign() != nullptr) return {};
  auto it = FBuffers.find(Format);
  return it != FBuffers.end() ? it->second : TBytes();
}

TClipboardFormat RegisterClipboardFormat(const String& Name) {
  static std::mutex lock;
  static std::map<String, TClipboardFormat> formats;
  std::lock_guard<std::mutex> g(lock);
  // Each entry is compared because the map's own lookup is case-sensitive and SameText is not.
  for (const auto& f : formats)
    if (SameText(f.first, Name)) return f.second;
  // Entries are never removed, so the size gives a fresh number: 0xC001 for the first name, 0xC002
  // for the second.
  const auto id = static_cast<TClipboardFormat>(0xC001 + formats.size());
  formats.emplace(Name, id);
  return id;
}

TClipboard& Clipboard() {
  static TClipboard c;
  return c;
}

}  // namespace kyt
