#include "core/page/ListingMarks.h"

#include "core/keywords/KeywordList.h"
#include "core/text/TextFile.h"

namespace quillon {

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsNameByte(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

std::string_view LabelDefinedBy(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    const std::size_t start = i;
    if (i == line.size() || !IsLetter(line[i]))
        return {};
    while (i < line.size() && IsNameByte(line[i]))
        ++i;
    if (i == line.size() || line[i] != ':')
        return {};
    // "pick:" ends the word; "a:b" is no label.
    const std::size_t after = i + 1;
    if (after < line.size() && line[after] != ' ' && line[after] != '\t' && line[after] != '\'')
        return {};
    return line.substr(start, i - start);
}

void LabelTable::Add(std::string_view name, std::size_t line) {
    lines_.try_emplace(FoldCase(name), line);
}

std::size_t LabelTable::LineOf(std::string_view name) const {
    if (lines_.empty())
        return 0;
    const auto found = lines_.find(FoldCase(name));
    return found == lines_.end() ? 0 : found->second;
}

LabelTable CollectLabels(TextLineReader &reader) {
    LabelTable labels;
    std::string_view line;
    std::size_t number = 0;
    while (reader.Next(line)) {
        ++number;
        if (const auto name = LabelDefinedBy(line); !name.empty())
            labels.Add(name, number);
    }
    return labels;
}

LabelTable CollectLabels(const std::vector<std::string> &lines) {
    LabelTable labels;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (const auto name = LabelDefinedBy(lines[i]); !name.empty())
            labels.Add(name, i + 1);
    return labels;
}

} // namespace quillon
