// PDF files read back in tests through poppler-utils (pdfinfo, pdftotext, pdffonts).
#pragma once

#include <stdio.h>

#include <sstream>
#include <string>
#include <vector>

namespace kvr::testing {

// `text` quoted for the shell.
inline std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What a shell command prints on standard output (empty when it cannot run).
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = ::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The value of one field of `pdfinfo` ("Pages", "Page size", "Title"), blanks trimmed.
inline std::string PdfInfo(const std::string& path, const std::string& field) {
  std::istringstream lines(CommandOutput("pdfinfo " + ShellQuote(path) + " 2>/dev/null"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(field + ":", 0) != 0) continue;
    const size_t start = line.find_first_not_of(' ', field.size() + 1);
    return start == std::string::npos ? std::string() : line.substr(start);
  }
  return {};
}

// Every page's text as `pdftotext -layout` lays it out.
inline std::vector<std::string> PdfPagesText(const std::string& path) {
  const std::string text =
      CommandOutput("pdftotext -layout " + ShellQuote(path) + " - 2>/dev/null");
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(text.substr(start, ff - start));
  return pages;
}

// The lines of a page that are not blank, each run of blanks made one, so that a PDF's text and
// the text rendering of the same page compare equal however their columns are spaced.
inline std::vector<std::string> NormalisedLines(const std::string& page) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  for (std::string line; std::getline(in, line);) {
    std::string out;
    std::istringstream words(line);
    for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + word;
    if (!out.empty()) lines.push_back(out);
  }
  return lines;
}

}  // namespace kvr::testing
