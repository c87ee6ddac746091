// The clipboard, held in this process: text, a bitmap and data of registered formats.
//
// Putting anything on it replaces what was there (as on a system clipboard, one owner at a
// time); Open and Close bracket several puts that should stand together. Thread-safe while no
// clipboard provider is installed.
//
// A display backend shares it with other programs through a clipboard provider: every put (and
// Clear) is announced to the provider, which then offers this clipboard's contents to the
// others; while another program owns the system clipboard, text and pictures are read from it
// (HasFormat, AsText, AssignTo) and data of registered formats is absent.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/classes/classes.h"

namespace kyt {

class TBitmap;

// The system clipboard as a display backend gives it (used from the user-interface thread).
class TClipboardProvider {
 public:
  virtual ~TClipboardProvider() = default;
  // This program's clipboard was put on or cleared: take over the system clipboard.
  virtual void Announce() = 0;
  // Whether another program owns the system clipboard now.
  virtual bool ForeignOwner() = 0;
  // Reads the text that program offers; false when it offers none or does not answer in time.
  virtual bool ReadText(String& Text) = 0;
  // Reads the picture it offers as PNG data; false when it offers none.
  virtual bool ReadPng(TBytes& Data) = 0;
};
// Installs the provider (nullptr: the clipboard is this program's own again); the caller keeps
// it alive while installed.
void SetClipboardProvider(TClipboardProvider* Provider);
TClipboardProvider* ClipboardProvider();

using TClipboardFormat = Word;
inline constexpr TClipboardFormat CF_TEXT = 1;
inline constexpr TClipboardFormat CF_BITMAP = 2;
inline constexpr TClipboardFormat CF_UNICODETEXT = 13;
inline constexpr TClipboardFormat CF_PICTURE = 0xC000;  // any picture the clipboard can hold

class TClipboard : public TPersistent {
 public:
  KYT_CLASSNAME(TClipboard)
  TClipboard();
  ~TClipboard() override;
  // Groups several puts: the clipboard is emptied at the first put after Open only.
  void Open();
  void Close();
  void Clear();
  // CF_TEXT and CF_UNICODETEXT both report text; CF_PICTURE reports a bitmap.
  bool HasFormat(TClipboardFormat Format) const;
  String AsText() const;
  // Hands the text (empty when there is none) to Use without a copy, under the clipboard's lock;
  // the view is valid during the call only.
  void ReadText(const std::function<void(StringView)>& Use) const;
  void SetAsText(const String& Value);
  // Takes the text over without a copy.
  void SetAsText(String&& Value);
  // From a TBitmap, TPngImage or TJPEGImage: stores a bitmap copy.
  void Assign(TPersistent* Source) override;
  // To a TBitmap (or an image class, through its Assign from a bitmap); the assignment error
  // when the clipboard holds no bitmap.
  void AssignTo(TPersistent* Dest) override;
  // Raw data of a registered format; an empty result when absent.
  void SetBuffer(TClipboardFormat Format, const TBytes& Data);
  TBytes GetBuffer(TClipboardFormat Format) const;

 private:
  void BeginPut();
  void ClearContents();
  void Announce();
  // The provider when another program owns the system clipboard, else nullptr.
  static TClipboardProvider* Foreign();
  mutable std::recursive_mutex FLock;
  Integer FOpenCount = 0;
  bool FEmptiedInOpen = false;
  bool FHasText = false;
  String FText;
  std::unique_ptr<TBitmap> FBitmap;
  std::map<TClipboardFormat, TBytes> FBuffers;
};

// Identifier of a named format (the same name always gives the same number, from 0xC001).
TClipboardFormat RegisterClipboardFormat(const String& Name);

// The process-wide clipboard.
TClipboard& Clipboard();

}  // namespace kyt
