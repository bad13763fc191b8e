// quorvane-manpage: writes the manual page of quorvane or qvdata from the
// usage table their "--help" prints, at build time.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "man_page.h"
#include "shell/usage.h"
#include "usage.h"

int main(int argc, char** argv) {
  if (argc != 5 || (std::strcmp(argv[1], "quorvane") != 0 && std::strcmp(argv[1], "qvdata") != 0)) {
    std::fputs("usage: quorvane-manpage quorvane|qvdata VERSION DATE OUT\n", stderr);
    return 2;
  }
  const bool show = std::strcmp(argv[1], "quorvane") == 0;
  const manpage::PageHeader header{show ? 6 : 1, show ? "Games" : "User Commands",
                                   std::string("Quorvane ") + argv[2], argv[3]};
  const std::string page = manpage::ManPage(show ? shell::ShowHelp : qvdata::Help, header);
  std::ofstream out(argv[4], std::ios::binary);
  out << page;
  out.close();
  if (!out) {
    std::fprintf(stderr, "quorvane-manpage: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
