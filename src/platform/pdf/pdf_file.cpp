#include "platform/pdf/pdf_file.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "kvr_version.h"
#include "platform/pdf/cairo_dc.h"

namespace kvr::pdf {

namespace {

// Paper sizes in points.
constexpr double kA4Width = 595.2756, kA4Height = 841.8898;
constexpr double kLetterWidth = 612, kLetterHeight = 792;
constexpr double kUnit = 72.0 / kDotsPerInch;  // points per device unit

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

bool WriteFully(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `bytes` to a new file beside `path` and renames it over `path`; the reason on failure.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  if (target.filename().empty()) {
    *error = std::strerror(EISDIR);
    return false;
  }
  // A fresh name in the same folder, so the rename stays on one file system.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = (target.parent_path() / ("." + target.filename().string() + ".tmp" +
                                    std::to_string(::getpid()) + "-" + std::to_string(counter++)))
               .string();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  bool ok = WriteFully(fd, bytes) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) ok = false, saved = errno;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, saved = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    *error = std::strerror(saved);
  }
  return ok;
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
  std::string path;
  PageSetup setup;
  std::string bytes;  // the document as cairo writes it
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

PdfFile::PdfFile(std::string path, const PageSetup& setup, const std::string& title)
    : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(path);
  impl_->setup = setup;
  const bool a4 = setup.paper == Paper::A4;
  impl_->surface = cairo_pdf_surface_create_for_stream(
      Append, &impl_->bytes, a4 ? kA4Width : kLetterWidth, a4 ? kA4Height : kLetterHeight);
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
  std::string reason = !d.fonts.Error().empty() ? d.fonts.Error() : d.error;
  if (reason.empty() && d.bytes.empty()) reason = "cairo wrote no PDF";
  if (reason.empty() && ReplaceFile(d.path, d.bytes, &reason)) return true;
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
