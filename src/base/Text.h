#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// 8-bit texts of files and the instrument are Windows-1252; the windows and XML speak UTF-8.
std::string Cp1252ToUtf8(std::string_view text);
// Characters outside Windows-1252 become '?'.
std::string Utf8ToCp1252(std::string_view text);

// The text of a NUL-terminated field that may lack its NUL: at most `size` bytes.
std::string BoundedText(const char* field, size_t size);

// Copies text into a fixed field, cut so that a NUL always follows, the rest NUL-filled.
void CopyToField(char* field, size_t size, std::string_view text);
