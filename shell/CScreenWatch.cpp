/*
 * Reports a change only for the same non-null screen seen before at another non-zero width.
 */
#include "CScreenWatch.h"

bool CScreenWatch::Changed(const void* screen, int width) {
    const bool changed = screen && screen == m_pScreen && m_nWidth != 0 && width != m_nWidth;
    m_pScreen = screen;
    m_nWidth = width;
    return changed;
}
