/*
 * Turns show settings into a list of visible slides and works out where a go-to lands in it.
 * CountSlides checks a range or custom show and returns 0 for one that does not fit; ShowSlides
 * then builds the same selection in order, relying on that check. Its caller appends the end
 * slide, so the last real slide sits at m_nCount - 2.
 */
#include "slideshow/src/show_navigation.h"

#include <algorithm>
#include <climits>

#include "docmodel/velmar_doc.h"

namespace slideshow {

int ShowNavigation::CountSlides(docmodel::CVelmarDoc& doc, int kind, int first, int end, int customShow) {
    const int64_t slides = doc.slides().count();
    int n = 0;
    switch (kind) {
        case 0:
            for (int i = 0; i < slides; ++i) n += doc.IsSlideHidden(i) ? 0 : 1;
            return n;
        case 1:
            // The end is exclusive: slides 2 to 4 are first 2 and end 5, and first equal to end is
            // an empty range.
            if (!(0 <= first && first <= end && static_cast<int64_t>(end) <= slides)) return 0;
            for (int i = first; i < end; ++i) n += doc.IsSlideHidden(i) ? 0 : 1;
            return n;
        case 2: {
            if (customShow < 0 || customShow >= doc.GetCustomShowCount()) return 0;
            for (uint32_t s : doc.customShows()[static_cast<size_t>(customShow)].slides)
                if (static_cast<int64_t>(s) < slides && !doc.IsSlideHidden(static_cast<int>(s))) ++n;
            return n;
        }
        default:
            return 0;
    }
}

std::vector<int> ShowNavigation::ShowSlides(docmodel::CVelmarDoc& doc, const ShowSettings& settings, int mode,
                                            int* position) {
    std::vector<int> list;
    const int slides = doc.slides().count();
    const int current = doc.GetCurrentPageIndex(true);
    if (settings.kind == 0 || settings.kind == 1) {
        const int first = settings.kind == 0 ? 0 : settings.first;
        const int last = settings.kind == 0 ? slides - 1 : settings.last;
        const bool inRange = current >= first && current <= last;
        for (int i = first; i <= last; ++i) {
            // The place is taken before the hidden test, so a hidden current page gives the next
            // visible one: with page 1 hidden in 0 to 3 the list is 0, 2, 3 and the place is 1,
            // slide 2.
            if (mode == 1 && inRange && i == current) *position = static_cast<int>(list.size());
            if (!doc.IsSlideHidden(i)) list.push_back(i);
        }
    } else {
        for (uint32_t s : doc.customShows()[static_cast<size_t>(settings.customShow)].slides) {
            if (static_cast<int64_t>(s) >= slides || doc.IsSlideHidden(static_cast<int>(s))) continue;
            // A slide listed twice leaves the place of its last appearance.
            if (mode == 1 && static_cast<int>(s) == current) *position = static_cast<int>(list.size());
            list.push_back(static_cast<int>(s));
        }
    }
    return list;
}

bool ShowNavigation::IsEndMarkerAt(int position) const {
    return position >= 0 && position < m_nCount && m_playList[static_cast<size_t>(position)] == kEndSlide;
}

int ShowNavigation::Target(GoTo how, int index) const {
    int64_t target;
    switch (how) {
        case GoTo::Next:
            target = static_cast<int64_t>(m_nPosition) + 1;
            break;
        case GoTo::Previous:
            target = static_cast<int64_t>(m_nPosition) - 1;
            break;
        case GoTo::Last:
            target = m_nCount - 2;
            break;
        case GoTo::First:
            target = 0;
            break;
        case GoTo::Index:
            target = index;
            break;
        default:
            target = m_nPosition;
            break;
    }
    // With 5 entries, index 8 lands on 4, the end slide. The list must not be empty, or the
    // clamp's bounds cross.
    return static_cast<int>(std::clamp<int64_t>(target, 0, m_nCount - 1));
}

void ShowNavigation::TypeDigit(int digit) {
    // -1 means nothing typed yet and counts as 0.
    const int n = std::max(m_nTypedNumber, 0);
    // Saturates: a long run of digits stays the largest number, which goes to the end slide.
    m_nTypedNumber = n > (INT_MAX - digit) / 10 ? INT_MAX : n * 10 + digit;
}

}  // namespace slideshow
