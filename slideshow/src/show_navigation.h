#pragma once
// Where the show is: its settings, its play list (ending in the end slide), the place in it and the
// slide shown there, the number being typed, and every slide shown so far.
#include <cstdint>
#include <vector>

#include "docmodel/fwd.h"
#include "slideshow/slide_show.h"

namespace slideshow {

class ShowNavigation {
  public:
    // The slides of a kind (0 all, 1 the range [first, end), 2 a custom show) that are not hidden;
    // 0 for a range or custom show the document does not have.
    static int CountSlides(docmodel::CVelmarDoc& doc, int kind, int first, int end, int customShow);
    // The slides a show of these settings plays, in order; in mode 1 `position` is set to the current
    // page's place when it is among them.
    static std::vector<int> ShowSlides(docmodel::CVelmarDoc& doc, const ShowSettings& settings, int mode,
                                       int* position);

    bool IsEndMarkerAt(int position) const;
    bool IsEndSlide() const { return IsEndMarkerAt(m_nPosition); }
    // The place a go-to aims at, within the list.
    int Target(GoTo how, int index) const;
    // A digit typed on the way to a slide number; a long run stays the largest number.
    void TypeDigit(int digit);

    std::vector<int> m_playList;
    int m_nCount = 0;
    int m_nPosition = 0;
    int m_nCurrentSlide = -1;
    int m_nTypedNumber = -1;
    std::vector<int> m_shown;  // every slide shown, in order (the end slide as kEndSlide)
    ShowSettings m_showSettings;
    uint32_t m_dwShowOptions = 0;
};

}  // namespace slideshow
