// `kvr summary` and `kvr check`: the summary pages as text or PDF, and the configuration warnings
// as a script's test before a database ships.
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "command.h"
#include "platform/pdf/pdf_file.h"
#include "summary/summary_pages.h"
#include "summary/summary_text.h"

namespace {

using kvr::summary::Section;
namespace ui = kvr::ui;

// Maps each --section word to its Section. The keys are the same six words that the --section
// check accepts, so every kSections.at(section) call only sees a key that exists.
const std::map<std::string, Section> kSections = {
    {"general", Section::General},   {"groups", Section::Groups},
    {"points", Section::Points},     {"directories", Section::Directories},
    {"warnings", Section::Warnings}, {"all", Section::All},
};

void Summary(const std::string& file, const std::string& section) {
  kvr::cli::LoadDatabase(file);
  bool first = true;
  // Pages are separated by a form feed, with none before the first page or after the last. Three
  // pages print as page1, \f, page2, \f, page3.
  for (const std::string& page : kvr::summary::PagesAsText(kSections.at(section))) {
    if (!first) std::cout << '\f';
    std::cout << page;
    first = false;
  }
  kvr::cli::FlushStdout();
}

// The pages drawn by the same code as the window's, one PDF page each.
void SummaryPdf(const std::string& file, const std::string& section, const std::string& out,
                kvr::pdf::Paper paper) {
  kvr::cli::LoadDatabase(file);
  // Replacing the database with its own summary would lose it.
  kvr::cli::CheckOutput(out, "the PDF");
  const std::string name = std::filesystem::path(file).filename().string();
  kvr::pdf::PdfFile pdf(out, kvr::pdf::PageSetup{paper}, "KVR Summary - " + name);
  // The measuring context gets the page font before any page exists. Its line height is what
  // PageSequence uses to lay the section out into pages.
  ui::DC& measure = pdf.Measure();
  measure.SelectFont(kvr::summary::kPageFont);
  kvr::summary::PageSequence pages(kSections.at(section), measure.LineHeight());
  // The first page is drawn before Next is ever asked, so the PDF gets at least one page. The loop
  // ends once Next returns false.
  do {
    kvr::summary::DrawFitted(pdf.NewPage(), [&](ui::DC& dc) { pages.Draw(dc); });
  } while (pages.Next());
  std::string error;
  // Finish reports a failure only through the error text. Fail receives the output path together
  // with that text.
  if (!pdf.Finish(&error)) kvr::cli::Fail(out, error);
}

// Exit status 3 when there is a warning, so a script can refuse the database.
void Check(const std::string& file, bool json) {
  kvr::cli::LoadDatabase(file);
  const std::vector<std::string> warnings = kvr::summary::ConfigurationWarnings();
  if (json) {
    // A vector of strings becomes a JSON array, so a database without warnings prints [].
    std::cout << nlohmann::json(warnings).dump(2) << '\n';
  } else {
    for (const std::string& w : warnings) std::cout << w << '\n';
  }
  // The output is flushed before the throw, so a script reading stdout still receives every
  // warning from a run that ends with status 3.
  kvr::cli::FlushStdout();
  if (!warnings.empty()) throw CLI::RuntimeError(3);
}

void AddSummary(CLI::App& app) {
  auto* sub = app.add_subcommand(
      "summary",
      "Print the summary pages, or write them to a PDF file.\n\n"
      "Print the summary pages of a database as the programmer's SUMMARY window shows them: each "
      "line's texts in columns by their position, pages separated by a form feed. With --pdf, "
      "write them to a PDF file instead, one PDF page per summary page, drawn as the window and "
      "the printer draw them (Liberation Mono embedded).");
  auto file = std::make_shared<std::string>();
  // With no --section, "all" is used, which is the first four sections as the window's All prints
  // them.
  auto section = std::make_shared<std::string>("all");
  auto pdf = std::make_shared<std::string>();
  auto paper = std::make_shared<std::string>("a4");
  sub->add_option("FILE", *file, "the .dat file")->required();
  sub->add_option("--section", *section,
                  "general, groups, points, directories, warnings, or all (the first four, as "
                  "the window's All prints them; default)")
      ->check(CLI::IsMember({"general", "groups", "points", "directories", "warnings", "all"}));
  auto* pdfOption = sub->add_option("--pdf", *pdf,
                                    "write the pages to this PDF file (replaced if it exists) "
                                    "instead of printing them as text");
  sub->add_option("--paper", *paper, "paper size of the PDF: a4 (default) or letter")
      ->check(CLI::IsMember({"a4", "letter"}))
      ->needs(pdfOption);
  sub->callback([file, section, pdf, paper] {
    // An empty --pdf value selects text output, so the PDF path is taken only when a non-empty
    // file name was given.
    if (pdf->empty())
      Summary(*file, *section);
    else
      SummaryPdf(*file, *section, *pdf,
                 *paper == "letter" ? kvr::pdf::Paper::Letter : kvr::pdf::Paper::A4);
  });

  auto* check = app.add_subcommand(
      "check",
      "Print the configuration warnings of a database, one per line in the summary's order. "
      "Exit status: 0 without warnings, 3 with at least one, 1 on an error.");
  // check has its own shared_ptrs, separate from summary's, so the two subcommands never write
  // into the same FILE string.
  auto checkFile = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  check->add_option("FILE", *checkFile, "the .dat file")->required();
  check->add_flag("--json", *json, "print the warnings as a JSON array of strings");
  check->callback([checkFile, json] { Check(*checkFile, *json); });
}

const kvr::cli::Command registerSummary(22, AddSummary);

}  // namespace
