// What a print job left behind: the PDF files the printer wrote under a
// folder, and the number of pages in one.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::filesystem::path> PrintedPdfsUnder(const std::string& folder) {
  std::vector<std::filesystem::path> pdfs;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
  return pdfs;
}

inline size_t PdfPageCount(const std::filesystem::path& pdf) {
  std::ifstream in(pdf, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  size_t pages = 0;
  for (size_t at = s.find("/Type /Page"); at != std::string::npos; at = s.find("/Type /Page", at + 1))
    if (s.compare(at, 12, "/Type /Pages") != 0) ++pages;
  return pages;
}
