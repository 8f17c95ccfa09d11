// Workbooks read back by a real spreadsheet reader: openpyxl under the
// system's Python (/usr/bin/python3; "python3" on PATH may be another).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vdtest {

// A cell as openpyxl reads it: the value as text, the number format, bold.
struct ReadCell {
  std::string value, format;
  bool bold = false;
};

// What a spreadsheet reader finds in a workbook: cells by reference
// ("A10"), defined names ("_0" -> "'Jurnal'!$A$6"), print area, header.
struct ReadBook {
  bool ok = false;
  std::map<std::string, ReadCell> cells;
  std::map<std::string, std::string> names;
  std::string print_area, header;
  std::map<std::string, std::string> widths;  // set widths by column letter
};

inline bool openpyxl_present() {
  return std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0;
}

inline ReadBook read_back(const std::string& path) {
  const std::string script = path + ".py", out = path + ".txt";
  {
    std::ofstream py(script);
    py << "import sys, datetime, openpyxl\n"
          "wb = openpyxl.load_workbook(sys.argv[1])\n"
          "ws = wb.worksheets[0]\n"
          "o = open(sys.argv[2], 'w')\n"
          "for row in ws.iter_rows():\n"
          "  for c in row:\n"
          "    if c.value is None: continue\n"
          "    v = c.value.strftime('%Y-%m-%d') if isinstance(c.value, datetime.datetime) else str(c.value)\n"
          "    o.write('C\\t%s\\t%s\\t%s\\t%d\\n' % (c.coordinate, v, c.number_format, 1 if c.font.b else 0))\n"
          "for d in wb.defined_names.definedName: o.write('N\\t%s\\t%s\\n' % (d.name, d.attr_text))\n"
          "for k, d in ws.column_dimensions.items():\n"
          "  if d.customWidth: o.write('W\\t%s\\t%g\\n' % (k, d.width))\n"
          "o.write('P\\t%s\\n' % ws.print_area)\n"
          "o.write('H\\t%s|%s\\n' % (ws.oddHeader.left.text, ws.oddHeader.center.text))\n";
  }
  ReadBook book;
  const std::string cmd = "/usr/bin/python3 '" + script + "' '" + path + "' '" + out + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return book;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string x; std::getline(ss, x, '\t');) f.push_back(x);
    if (f[0] == "C" && f.size() == 5) book.cells[f[1]] = {f[2], f[3], f[4] == "1"};
    if (f[0] == "N" && f.size() == 3) book.names[f[1]] = f[2];
    if (f[0] == "P" && f.size() == 2) book.print_area = f[1];
    if (f[0] == "W" && f.size() == 3) book.widths[f[1]] = f[2];
    if (f[0] == "H" && f.size() == 2) book.header = f[1];
  }
  std::remove(script.c_str());
  std::remove(out.c_str());
  book.ok = true;
  return book;
}

}  // namespace vdtest
