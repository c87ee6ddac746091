// The printer: pages are drawn on a raster canvas at 300 pixels per inch and written as PNG
// files.
//
// A page is A4 (2480 by 3508 pixels portrait, 3508 by 2480 landscape), white when it starts.
// BeginDoc starts a document at page 1; NewPage writes the current page and starts the next;
// EndDoc writes the last page and ends the document; Abort ends it without writing the
// current page. Page n of document d goes to "<folder>/doc<d>_page<n>.png"
// (d counts the documents of the process from 1, n from 1, both with three digits at least).
// The folder is PrinterOutputDir(): the value set by SetPrinterOutputDir (an empty text
// restores the default), else the environment
// variable KYT_PRINTER_DIR, else $TMPDIR, else "/tmp" (a variable that is empty or not UTF-8
// text counts as absent). The canvas (IsPrinterCanvas()
// true, font at 300 pixels per inch) can be drawn on at any time; outside a document what is
// drawn is discarded at the next BeginDoc.
// Errors: BeginDoc while printing raises EPrinter "Printing in progress"; NewPage, EndDoc and
// Abort outside a document raise EPrinter "Printing not in progress"; a page file that cannot
// be made raises EFCreateError, one that cannot be written whole (a full disk) EWriteError, and
// no part of it is left.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/canvas.h"

namespace kyt {

KYT_DECLARE_EXCEPTION(EPrinter, Exception);

enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };

void SetPrinterOutputDir(const String& Dir);
String PrinterOutputDir();

class TPrinter : public TObject {
 public:
  KYT_CLASSNAME(TPrinter)
  TPrinter();
  ~TPrinter() override;
  static constexpr Integer PixelsPerInch = 300;
  TCanvas& Canvas();
  void BeginDoc();
  void NewPage();
  void EndDoc();
  void Abort();
  bool Printing() const { return FPrinting; }
  bool Aborted() const { return FAborted; }
  Integer PageNumber() const { return FPageNumber; }
  Integer PageWidth() const;
  Integer PageHeight() const;
  TPrinterOrientation Orientation() const { return FOrientation; }
  // Changing the orientation while printing raises EPrinter "Printing in progress".
  void SetOrientation(TPrinterOrientation Value);
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // Files written for the current (or last) document, in page order.
  const std::vector<String>& PageFiles() const { return FFiles; }

 private:
  void StartPage();
  void WritePage();
  std::unique_ptr<TBitmap> FPage;
  std::unique_ptr<TCanvas> FCanvas;
  bool FPrinting = false;
  bool FAborted = false;
  Integer FPageNumber = 0;
  Integer FDocNumber = 0;
  TPrinterOrientation FOrientation = poPortrait;
  String FTitle;
  std::vector<String> FFiles;
};

// The process-wide printer.
TPrinter& Printer();

}  // namespace kyt
