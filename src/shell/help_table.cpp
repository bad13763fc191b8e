#include "shell/help_table.h"

#include <cstring>

namespace shell {

namespace {

constexpr std::size_t LineWidth = 79;

// Appends text's words, filling lines up to LineWidth; every line after the
// first starts at column indent. The first line continues from column.
void AppendWrapped(std::string& out, const char* text, std::size_t column, std::size_t indent) {
  const char* p = text;
  bool lineHasWord = column > indent;
  while (*p != '\0') {
    while (*p == ' ' || *p == '\n') ++p;
    if (*p == '\0') break;
    const std::size_t length = std::strcspn(p, " \n");
    const std::size_t needed = (lineHasWord ? 1 : 0) + length;
    if (lineHasWord && column + needed > LineWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      lineHasWord = false;
    }
    if (lineHasWord) {
      out += ' ';
      ++column;
    }
    out.append(p, length);
    column += length;
    lineHasWord = true;
    p += length;
  }
  out += '\n';
}

}  // namespace

std::string HelpText(const HelpTable& table) {
  std::string out;
  for (std::size_t i = 0; i < table.Synopsis.size(); ++i) {
    out += i == 0 ? "usage: " : "       ";
    out += table.Program;
    out += ' ';
    out += table.Synopsis[i];
    out += '\n';
  }
  const std::size_t column = static_cast<std::size_t>(table.TextColumn);
  for (const HelpGroup& group : table.Groups) {
    out += '\n';
    if (*group.Heading != '\0') {
      out += group.Heading;
      out += ":\n";
    }
    for (const HelpOption& option : group.Options) {
      out += "  ";
      out += option.Names;
      std::size_t at = 2 + std::strlen(option.Names);
      // A name that reaches into the text's column gets a line of its own.
      if (at + 1 > column) {
        out += '\n';
        at = 0;
      }
      out.append(column - at, ' ');
      AppendWrapped(out, option.Text, column, column);
    }
  }
  if (*table.Notes != '\0') {
    out += '\n';
    AppendWrapped(out, table.Notes, 0, 0);
  }
  return out;
}

}  // namespace shell
