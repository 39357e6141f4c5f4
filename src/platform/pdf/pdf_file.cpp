#include "platform/pdf/pdf_file.h"

#include <cairo-pdf.h>

#include "kvr_version.h"
#include "platform/files/atomic_file.h"
#include "platform/pdf/cairo_dc.h"

namespace kvr::pdf {

namespace {

// Paper sizes in points.
constexpr double kA4Width = 595.2756, kA4Height = 841.8898;
constexpr double kLetterWidth = 612, kLetterHeight = 792;
constexpr double kUnit = 72.0 / kDotsPerInch;  // points per device unit

// cairo hands the document over in pieces as it writes it; they go straight into the new file.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<files::AtomicFile*>(closure);
  return out->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// A context whose user space is the printable area in device units.
cairo_t* PageContext(cairo_surface_t* surface, const PageSetup& setup) {
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, setup.marginPoints, setup.marginPoints);
  cairo_scale(cr, kUnit, kUnit);
  return cr;
}

}  // namespace

ui::Size PrintableSize(const PageSetup& setup) {
  const bool a4 = setup.paper == Paper::A4;
  const double w = (a4 ? kA4Width : kLetterWidth) - 2 * setup.marginPoints;
  const double h = (a4 ? kA4Height : kLetterHeight) - 2 * setup.marginPoints;
  return {static_cast<int>(w / kUnit), static_cast<int>(h / kUnit)};
}

struct PdfFile::Impl {
  explicit Impl(const std::string& path) : out(path) {}
  files::AtomicFile out;  // the document as cairo writes it, in place once finished
  PageSetup setup;
  FontSet fonts;
  cairo_surface_t* surface = nullptr;
  cairo_t* page = nullptr;  // the current page's context
  cairo_surface_t* scratch = nullptr;
  cairo_t* scratchContext = nullptr;
  std::unique_ptr<CairoDC> pageDC;
  std::unique_ptr<CairoDC> measureDC;
  int pages = 0;
  std::string error;  // the first failure of cairo

  void Note(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS && error.empty()) error = cairo_status_to_string(status);
  }
  void EndPage() {
    if (!page) return;
    pageDC.reset();
    Note(cairo_status(page));
    cairo_destroy(page);
    page = nullptr;
    cairo_surface_show_page(surface);
  }
  void Close() {
    measureDC.reset();
    if (scratchContext) cairo_destroy(scratchContext);
    if (scratch) cairo_surface_destroy(scratch);
    scratchContext = nullptr;
    scratch = nullptr;
    EndPage();
    if (surface) {
      cairo_surface_finish(surface);
      Note(cairo_surface_status(surface));
      cairo_surface_destroy(surface);
      surface = nullptr;
    }
  }
};

PdfFile::PdfFile(const std::string& path, const PageSetup& setup, const std::string& title)
    : impl_(std::make_unique<Impl>(path)) {
  impl_->setup = setup;
  const bool a4 = setup.paper == Paper::A4;
  impl_->surface = cairo_pdf_surface_create_for_stream(
      Append, &impl_->out, a4 ? kA4Width : kLetterWidth, a4 ? kA4Height : kLetterHeight);
  impl_->Note(cairo_surface_status(impl_->surface));
  cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_CREATOR, KVR_PRODUCT_NAME);
}

PdfFile::~PdfFile() {
  impl_->Close();
}

ui::DC& PdfFile::Measure() {
  Impl& d = *impl_;
  if (!d.measureDC) {
    d.scratch = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    d.scratchContext = PageContext(d.scratch, d.setup);
    d.measureDC =
        std::make_unique<CairoDC>(d.scratchContext, d.fonts, PrintableSize(d.setup), kDotsPerInch);
  }
  return *d.measureDC;
}

ui::DC& PdfFile::NewPage() {
  Impl& d = *impl_;
  d.EndPage();
  d.page = PageContext(d.surface, d.setup);
  d.pageDC = std::make_unique<CairoDC>(d.page, d.fonts, PrintableSize(d.setup), kDotsPerInch);
  ++d.pages;
  return *d.pageDC;
}

int PdfFile::PageCount() const {
  return impl_->pages;
}

bool PdfFile::Finish(std::string* error) {
  Impl& d = *impl_;
  d.Close();
  // The file's own failure explains cairo's write error, so it comes first.
  std::string reason = d.out.Cause();
  if (reason.empty()) reason = !d.fonts.Error().empty() ? d.fonts.Error() : d.error;
  if (reason.empty() && d.out.Commit()) return true;
  if (reason.empty()) reason = d.out.Cause();
  d.out.Discard();
  if (error) *error = reason;
  return false;
}

bool RenderPdf(ui::Printout& printout, const std::string& path, const PageSetup& setup,
               std::string* error) {
  PdfFile file(path, setup, printout.Title());
  printout.BeginPrinting(file.Measure());
  const int pages = printout.PageCount();
  for (int page = 1; page <= pages; ++page) printout.PrintPage(file.NewPage(), page);
  return file.Finish(error);
}

}  // namespace kvr::pdf

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVR_PDF_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KVR_PDF_LEAK_CHECKED)
// Fontconfig 2.14 loses a few bytes while it parses its configuration, once per process; every
// program that writes a PDF would otherwise end with a leak report in the sanitizer build.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif
