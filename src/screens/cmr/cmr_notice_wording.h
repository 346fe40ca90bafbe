#pragma once

#include "core/cmr/cmr_notice.h"

#include <QString>

#include <chrono>

// How a CMR notice reads, and how long it stays: the longer texts and the outcomes that need no
// action pass sooner or later than the usual notice.
struct CmrNoticeWording
{
    QString text;
    std::chrono::milliseconds duration;

    [[nodiscard]] static CmrNoticeWording of(const CmrNotice &notice);
};
