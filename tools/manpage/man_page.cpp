#include "man_page.h"

#include <cctype>
#include <cstring>

namespace manpage {

namespace {

// Text as roff reads it literally: a backslash is written \e, a hyphen \-
// (a minus, so options can be searched and pasted), and a line must not
// start with a control character ("." or "'").
std::string Escaped(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

// An option's names: what is typed as it stands in bold, the values to fill
// in (the words with capitals: N, FILE, TICK|SECTION, WxH) in italics.
std::string Names(const char* names) {
  std::string out;
  const char* p = names;
  while (*p != '\0') {
    const std::size_t length = std::strcspn(p, " ");
    const std::string word(p, length);
    bool value = false;
    for (const char c : word) value = value || std::isupper(static_cast<unsigned char>(c));
    out += (value ? "\\fI" : "\\fB") + Escaped(word) + "\\fR";
    p += length;
    if (*p == ' ') {
      out += ' ';
      ++p;
    }
  }
  return out;
}

// Paragraphs separated by an empty line become .PP paragraphs.
std::string Paragraphs(const char* text) {
  std::string out;
  const std::string all = text;
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t end = all.find("\n\n", start);
    const std::string paragraph = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!out.empty()) out += ".PP\n";
    out += Escaped(paragraph) + "\n";
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return out;
}

std::string Upper(const char* text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string ManPage(const shell::HelpTable& table, const PageHeader& header) {
  std::string out;
  out += ".TH " + Upper(table.Program) + " " + std::to_string(header.Section) + " " + header.Date + " \"" +
         header.Source + "\" \"" + header.Manual + "\"\n";
  out += ".SH NAME\n" + Escaped(table.Program) + " \\- " + Escaped(table.Summary) + "\n";
  out += ".SH SYNOPSIS\n";
  for (std::size_t i = 0; i < table.Synopsis.size(); ++i) {
    if (i > 0) out += ".br\n";
    out += ".B " + Escaped(table.Program) + "\n" + Escaped(table.Synopsis[i]) + "\n";
  }
  out += ".SH DESCRIPTION\n" + Paragraphs(table.Description);
  if (*table.Notes != '\0') out += ".PP\n" + Paragraphs(table.Notes);
  out += ".SH OPTIONS\n";
  for (const shell::HelpGroup& group : table.Groups) {
    if (*group.Heading != '\0') out += ".SS \"" + Escaped(group.Heading) + "\"\n";
    for (const shell::HelpOption& option : group.Options) {
      out += ".TP\n" + Names(option.Names) + "\n" + Escaped(option.Text) + "\n";
    }
  }
  for (const shell::ManSection& section : table.ManSections) {
    out += ".SH " + std::string(section.Title) + "\n" + Paragraphs(section.Text);
  }
  return out;
}

}  // namespace manpage
