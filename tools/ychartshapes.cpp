#include "ychartshapes.h"

bool YChartLinesToShapeSet(const std::vector<YChartLine>& lines, std::string& out, std::string& error)
{
    out.clear();
    if (!lines.empty()) {
        error = "lines need the shape model";
        return false;
    }
    return true;
}

bool YChartShapeSetToLines(const std::string& bytes, std::vector<YChartLine>& lines, std::string& error)
{
    lines.clear();
    if (!bytes.empty()) {
        error = "lines need the shape model";
        return false;
    }
    return true;
}
