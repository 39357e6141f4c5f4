// PDF files through cairo's PDF surface: one PDF page per drawn page, on A4 or Letter, the fonts
// embedded. Each page's DC covers the printable area inside the margins at 96 device units per
// inch, the screen's resolution, so a page laid out as on screen prints at the size it shows.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/dc.h"
#include "platform/ui/services.h"

namespace kvr::pdf {

enum class Paper { A4, Letter };

struct PageSetup {
  Paper paper = Paper::A4;
  double marginPoints = 36;  // on every side: half an inch
};

// Device units of the DCs, per inch.
inline constexpr int kDotsPerInch = 96;

// The printable area of a page in device units.
ui::Size PrintableSize(const PageSetup& setup);

class PdfFile {
 public:
  // Nothing is written to `path` before Finish() succeeds; the document goes into a new file
  // beside it as cairo writes it.
  PdfFile(const std::string& path, const PageSetup& setup, const std::string& title);
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  // A DC with the pages' metrics that draws on no page: for measuring before the first page.
  ui::DC& Measure();
  // Starts the next page; its DC is fresh (default font and colours) and valid until the next
  // NewPage() or Finish().
  ui::DC& NewPage();
  int PageCount() const;

  // Ends the document (one blank page when none was started) and puts it at `path` in one step;
  // false with the reason in `error` (a file already at `path` is then left as it was).
  bool Finish(std::string* error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Renders every page of `printout` into a PDF file, one printout page per PDF page; false with
// the reason in `error`.
bool RenderPdf(ui::Printout& printout, const std::string& path, const PageSetup& setup,
               std::string* error);

}  // namespace kvr::pdf
