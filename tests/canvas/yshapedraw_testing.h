// A drawing recorder for the shape-drawing tests: a YDC over an enhanced metafile whose
// records are read back as one line per drawing call, each with the pen (and brush) it was
// drawn with, so that a test compares what was drawn with a list worked out by hand.
//
//   line x1,y1 x2,y2 #rrggbb/w     a MoveTo/LineTo stroke (w the pen width)
//   ellipse l,t,r,b pen brush      edges inside
//   rect l,t,r,b pen brush         a Rectangle call
//   focus l,t,r,b                  a focus rectangle (a rectangle drawn inverting)
//   fill x,y wxh brush             a pattern fill (FillRect)
// A pen or brush reads "#rrggbb/w", "#rrggbb" or "none".
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/ygeometry.h"
#include "gdi/ydc.h"

class YTestDrawRecorder {
public:
    // Without a clip the metafile's reference surface (the screen) is what can be seen.
    explicit YTestDrawRecorder(const YRect* clip = nullptr)
    {
        hdc_ = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        if (clip)
            IntersectClipRect(hdc_, clip->left, clip->top, clip->right + 1, clip->bottom + 1);
        dc_ = std::make_unique<YBorrowedDC>(hdc_);
    }
    ~YTestDrawRecorder() { Stop(); }
    YTestDrawRecorder(const YTestDrawRecorder&) = delete;
    YTestDrawRecorder& operator=(const YTestDrawRecorder&) = delete;

    YDC& Dc() { return *dc_; }

    // Ends the recording (the DC given back first) and answers the drawing calls.
    const std::vector<std::string>& Stop()
    {
        if (!hdc_)
            return calls_;
        dc_.reset();
        HENHMETAFILE file = CloseEnhMetaFile(hdc_);
        hdc_ = nullptr;
        EnumEnhMetaFile(nullptr, file, Record, this, nullptr);
        DeleteEnhMetaFile(file);
        return calls_;
    }
    // Only the lines.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (const std::string& c : Stop())
            if (c.rfind("line ", 0) == 0)
                out.push_back(c);
        return out;
    }
    // Pens and brushes the drawing created.
    int32_t ObjectsCreated()
    {
        Stop();
        return created_;
    }

private:
    static std::string Colour(COLORREF c)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
        return text;
    }
    static std::string Stock(DWORD id)
    {
        switch (id) {
        case WHITE_BRUSH: return "#ffffff";
        case BLACK_BRUSH: return "#000000";
        case NULL_BRUSH: return "none";
        case WHITE_PEN: return "#ffffff/1";
        case BLACK_PEN: return "#000000/1";
        case NULL_PEN: return "none";
        default: return "stock" + std::to_string(id);
        }
    }
    static std::string Box(const RECTL& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    static int CALLBACK Record(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM self)
    {
        static_cast<YTestDrawRecorder*>(reinterpret_cast<void*>(self))->Take(record);
        return 1;
    }
    void Take(const ENHMETARECORD* r)
    {
        switch (r->iType) {
        case EMR_CREATEPEN: {
            const auto* p = reinterpret_cast<const EMRCREATEPEN*>(r);
            tools_[p->ihPen] = p->lopn.lopnStyle == PS_NULL
                                   ? "none"
                                   : Colour(p->lopn.lopnColor) + "/" + std::to_string(std::max<LONG>(p->lopn.lopnWidth.x, 1));
            penStyle_[p->ihPen] = p->lopn.lopnStyle;
            ++created_;
            break;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            const auto* b = reinterpret_cast<const EMRCREATEBRUSHINDIRECT*>(r);
            tools_[b->ihBrush] = b->lb.lbStyle == BS_NULL ? "none" : Colour(b->lb.lbColor);
            penStyle_.erase(b->ihBrush);
            ++created_;
            break;
        }
        case EMR_SELECTOBJECT: {
            const DWORD h = reinterpret_cast<const EMRSELECTOBJECT*>(r)->ihObject;
            if (h & 0x80000000u) {
                const DWORD id = h & 0x7FFFFFFFu;
                if (id == WHITE_PEN || id == BLACK_PEN || id == NULL_PEN || id == DC_PEN)
                    pen_ = Stock(id);
                else if (id <= NULL_BRUSH || id == DC_BRUSH)
                    brush_ = Stock(id);
            } else if (penStyle_.count(h)) {
                pen_ = tools_[h];
            } else if (tools_.count(h)) {
                brush_ = tools_[h];
            }
            break;
        }
        case EMR_SETROP2:
            rop2_ = reinterpret_cast<const EMRSETROP2*>(r)->iMode;
            break;
        case EMR_MOVETOEX: {
            const auto* m = reinterpret_cast<const EMRMOVETOEX*>(r);
            x_ = m->ptl.x;
            y_ = m->ptl.y;
            break;
        }
        case EMR_LINETO: {
            const auto* l = reinterpret_cast<const EMRLINETO*>(r);
            calls_.push_back("line " + std::to_string(x_) + "," + std::to_string(y_) + " " +
                             std::to_string(l->ptl.x) + "," + std::to_string(l->ptl.y) + " " + pen_);
            x_ = l->ptl.x;
            y_ = l->ptl.y;
            break;
        }
        case EMR_ELLIPSE:
            calls_.push_back("ellipse " + Box(reinterpret_cast<const EMRELLIPSE*>(r)->rclBox) + " " + pen_ + " " +
                             brush_);
            break;
        case EMR_RECTANGLE: {
            const RECTL& box = reinterpret_cast<const EMRRECTANGLE*>(r)->rclBox;
            calls_.push_back(rop2_ == R2_NOT ? "focus " + Box(box) : "rect " + Box(box) + " " + pen_ + " " + brush_);
            break;
        }
        case EMR_BITBLT: {
            const auto* b = reinterpret_cast<const EMRBITBLT*>(r);
            calls_.push_back("fill " + std::to_string(b->xDest) + "," + std::to_string(b->yDest) + " " +
                             std::to_string(b->cxDest) + "x" + std::to_string(b->cyDest) + " " + brush_);
            break;
        }
        default:
            break;
        }
    }

    HDC hdc_ = nullptr;
    std::unique_ptr<YBorrowedDC> dc_;
    std::vector<std::string> calls_;
    std::map<DWORD, std::string> tools_;
    std::map<DWORD, UINT> penStyle_;
    std::string pen_ = "#000000/1";
    std::string brush_ = "#ffffff";
    DWORD rop2_ = R2_COPYPEN;
    LONG x_ = 0, y_ = 0;
    int32_t created_ = 0;
};
