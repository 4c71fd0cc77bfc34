// A named temporary file that is deleted whatever way its user's work ends: for readers that
// extract a block to disk and hand its name to a decoder.
#pragma once

#include "base/yfile.h"
#include "base/yfilesys.h"
#include "base/ystr.h"

class YTempFileName {
public:
    YTempFileName() = default;
    YTempFileName(const YTempFileName&) = delete;
    YTempFileName& operator=(const YTempFileName&) = delete;
    ~YTempFileName()
    {
        if (name_.Length() > 0)
            YwDeleteFile(name_);
    }

    // Makes an empty file in the temporary folder and keeps its name; false when none could be made.
    bool Create()
    {
        YFile file;
        const bool ok = YwCreateTempFile(file, YStr(""), name_);
        file.Close();
        return ok && name_.Length() > 0;
    }
    const YStr& Name() const { return name_; }

private:
    YStr name_;
};
