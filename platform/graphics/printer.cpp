/*
 * Drawing goes to one bitmap reused for all pages: BeginDoc clears it, NewPage and EndDoc save it
 * before clearing it again, and Abort only clears it. The bitmap and its canvas come into being at
 * the first Canvas call, which BeginDoc makes itself. The output folder is shared by the process
 * under a lock and is looked up for each page, so a change during a document affects its later
 * pages.
 */
#include "platform/graphics/printer.h"

#include <cstdlib>
#include <mutex>

#include "platform/graphics/images.h"
#include "platform/sys/files.h"
#include "platform/sys/system.h"

namespace kyt {

namespace {
std::mutex g_dirLock;
String g_dir;
bool g_dirSet = false;

// Pads but never cuts: 7 gives "007", 1000 stays "1000".
String ThreeDigits(Integer n) {
  String s = IntToStr(n);
  while (s.size() < 3) s.insert(s.begin(), u'0');
  return s;
}
}  // namespace

void SetPrinterOutputDir(const String& Dir) {
  std::lock_guard<std::mutex> lock(g_dirLock);
  g_dir = Dir;
  g_dirSet = !Dir.empty();  // "" restores the default (it was the root folder)
}

String PrinterOutputDir() {
  std::lock_guard<std::mutex> lock(g_dirLock);
  if (g_dirSet) return g_dir;
  if (String d = EnvironmentFolder("KYT_PRINTER_DIR"); !d.empty()) return d;
  if (String t = EnvironmentFolder("TMPDIR"); !t.empty()) return t;
  return u"/tmp";
}

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() = default;

Integer TPrinter::PageWidth() const {
  return FOrientation == poPortrait ? 2480 : 3508;
}
Integer TPrinter::PageHeight() const {
  return FOrientation == poPortrait ? 3508 : 2480;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  if (FPrinting) throw EPrinter(u"Printing in progress");
  // An existing bitmap keeps its old size until StartPage next runs, in BeginDoc at the latest.
  FOrientation = Value;
}

TCanvas& TPrinter::Canvas() {
  if (!FCanvas) {
    FPage = std::make_unique<TBitmap>();
    FCanvas = std::make_unique<TCanvas>(FPage.get());
    FCanvas->SetIsPrinterCanvas(true);
    FCanvas->Font().SetPixelsPerInch(PixelsPerInch);
    FCanvas->Font().SetSize(8);
    StartPage();
  }
  return *FCanvas;
}

void TPrinter::StartPage() {
  // Going through an empty size drops the old drawing even when the page size is unchanged.
  FPage->SetSize(0, 0);
  FPage->SetSize(PageWidth(), PageHeight());  // new pixels are white
  FCanvas->SetTarget(FPage.get());
  FCanvas->SetPenPos({0, 0});
}

void TPrinter::WritePage() {
  const String name = IncludeTrailingPathDelimiter(PrinterOutputDir()) + u"doc" +
                      ThreeDigits(FDocNumber) + u"_page" + ThreeDigits(FPageNumber) + u".png";
  TPngImage png;
  png.SetCompressionLevel(1);
  png.Assign(FPage.get());
  png.SaveToFile(name);
  // Reached only after a successful save, so the list names no failed page.
  FFiles.push_back(name);
}

void TPrinter::BeginDoc() {
  if (FPrinting) throw EPrinter(u"Printing in progress");
  Canvas();
  FPrinting = true;
  FAborted = false;
  ++FDocNumber;
  FPageNumber = 1;
  FFiles.clear();
  StartPage();
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter(u"Printing not in progress");
  // If this throws, the page number and the drawing are unchanged and the document stays open.
  WritePage();
  ++FPageNumber;
  StartPage();
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter(u"Printing not in progress");
  // Cleared before writing, so the document has ended even if the last page cannot be saved.
  FPrinting = false;
  WritePage();
  StartPage();
}

void TPrinter::Abort() {
  if (!FPrinting) throw EPrinter(u"Printing not in progress");
  FPrinting = false;
  FAborted = true;
  StartPage();
}

TPrinter& Printer() {
  static TPrinter p;
  return p;
}

}  // namespace kyt
