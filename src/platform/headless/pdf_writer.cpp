/*
 * Turns the draw calls recorded by RecordingDC into a PDF file. PageContent converts one page's
 * calls into a content stream, scaling device units to points and flipping y, because PDF measures
 * upward from the bottom-left. WritePdf numbers the objects in a fixed scheme, joins them, builds
 * the cross-reference table from their byte offsets, and writes everything through a temporary
 * file.
 */
#include "platform/headless/pdf_writer.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace kvr::headless {

namespace {

// PDF text string in WinAnsi (Latin-1 for the code points below 256); others become '?'.
std::string PdfString(const std::string& utf8) {
  // Example: "é" (C3 A9) decodes to 0xE9 and is written as the octal escape \351, which WinAnsi
  // shows as é. Each sequence of three or four bytes becomes a single '?'.
  std::string out = "(";
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned cp = c;
    size_t len = 1;
    if (c >= 0xC0 && c < 0xE0 && i + 1 < utf8.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      len = 2;
    } else if (c >= 0xE0) {
      cp = '?';
      len = c >= 0xF0 ? 4 : 3;
    } else if (c >= 0x80) {
      cp = '?';
    }
    i += len;
    if (cp >= 256) cp = '?';
    // Unbalanced parentheses or backslashes would end or corrupt the PDF literal string, so they
    // are escaped.
    if (cp == '(' || cp == ')' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp < 0x20 || cp >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", cp);
      out += buf;
    } else {
      out += static_cast<char>(cp);
    }
  }
  return out + ")";
}

// Every coordinate and colour goes through here with two decimals, such as 0.75 or 780.00.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string Rgb(ui::Color c) {
  return Num(c.r / 255.0) + " " + Num(c.g / 255.0) + " " + Num(c.b / 255.0);
}

std::string PageContent(const RecordingDC& page, double scale, double height) {
  std::ostringstream s;
  auto X = [&](double x) { return Num(x * scale); };
  auto Y = [&](double y) { return Num(height - y * scale); };
  // Only FillRect, LineTo and TextOut produce output. Each recorded TextOut and LineTo already
  // carries its font, colours and pen, so the calls that only change state can be skipped.
  for (const auto& c : page.Calls()) {
    switch (c.kind) {
      case DrawCall::Kind::FillRect:
        // PDF's re operator takes the lower-left corner, which is the rect's bottom flipped. On a
        // Letter page (h = 792, scale 0.75), a bottom of 16 gives y = 780.
        s << Rgb(c.color) << " rg " << X(c.rect.left) << ' ' << Y(c.rect.bottom) << ' '
          << Num(c.rect.Width() * scale) << ' ' << Num(c.rect.Height() * scale) << " re f\n";
        break;
      case DrawCall::Kind::LineTo:
        s << Rgb(c.color) << " RG " << Num(c.penWidth * scale) << " w " << X(c.from.x) << ' '
          << Y(c.from.y) << " m " << X(c.x) << ' ' << Y(c.y) << " l S\n";
        break;
      case DrawCall::Kind::TextOut: {
        if (c.opaque)
          s << Rgb(c.bkColor) << " rg " << X(c.rect.left) << ' ' << Y(c.rect.bottom) << ' '
            << Num(c.rect.Width() * scale) << ' ' << Num(c.rect.Height() * scale) << " re f\n";
        // Courier 10 pt in a 12 pt cell: the baseline sits 8.4 pt below the top.
        double cell = RecordingDC::kCharHeight * scale;
        // At 96 dpi the cell is 16 × 0.75 = 12 pt, so the font size is 10 pt.
        double size = cell * 10.0 / 12.0;
        s << "BT /" << (c.font.bold ? "F2" : "F1") << ' ' << Num(size) << " Tf " << Rgb(c.color)
          << " rg " << X(c.x) << ' ' << Num(height - c.y * scale - cell * 0.7) << " Td "
          << PdfString(c.text) << " Tj ET\n";
        // The underline sits 0.82 × 12 = 9.84 pt below the top of the cell, below the 8.4 pt
        // baseline.
        if (c.font.underline)
          s << Rgb(c.color) << " RG 0.5 w " << X(c.rect.left) << ' '
            << Num(height - c.y * scale - cell * 0.82) << " m " << X(c.rect.right) << ' '
            << Num(height - c.y * scale - cell * 0.82) << " l S\n";
        break;
      }
      default:
        break;
    }
  }
  return s.str();
}

}  // namespace

bool WritePdf(const std::string& path, const std::vector<RecordingDC>& pages) {
  // The copy is needed because DeviceSize and DotsPerInch are non-const, so they cannot be called
  // through the const input.
  std::vector<RecordingDC> all = pages;
  if (all.empty()) all.emplace_back(RecordingDC::kPageSize, 96);

  std::vector<std::string> objects;  // object n is objects[n - 1]
  const size_t pageCount = all.size();
  std::string kids;
  // Pages are objects 5, 7, 9… and their content streams are 6, 8, 10…. With two pages, Kids is "5
  // 0 R 7 0 R".
  for (size_t i = 0; i < pageCount; ++i) kids += std::to_string(5 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(pageCount) +
                    " >>");
  objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
  objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold /Encoding /WinAnsiEncoding >>");
  for (size_t i = 0; i < pageCount; ++i) {
    RecordingDC& page = all[i];
    ui::Size size = page.DeviceSize();
    // A non-positive dpi would divide by zero, so 96 is assumed; that gives scale 0.75.
    int dpi = page.DotsPerInch() > 0 ? page.DotsPerInch() : 96;
    double scale = 72.0 / dpi;
    double w = size.cx * scale, h = size.cy * scale;
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(w) + " " + Num(h) +
                      "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " +
                      std::to_string(6 + 2 * i) + " 0 R >>");
    std::string content = PageContent(page, scale, h);
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "endstream");
  }

  // The second line is a comment of non-ASCII bytes, which PDF files conventionally carry so that
  // tools treat them as binary.
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char buf[24];
    // Each xref entry must be exactly 20 bytes, with a zero-padded ten-digit offset.
    std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
    pdf += buf;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";

  // The target is replaced only after the whole document has been written out; on any failure the
  // temporary file is removed.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    out.close();
    if (!out) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace kvr::headless
