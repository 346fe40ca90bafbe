#pragma once

#include "core/models/company/chat_config.h"
#include "core/models/company/chat_message.h"

#include <QString>
#include <QStringList>

#include <optional>

// What one message of the fleet chat looks like to its reader: which side it stands on, its
// kind (which colours it), the office sign, its header and the body and photos it shows.
struct FleetChatBubble
{
    // The first that applies, in this order.
    enum class Kind { system, autoReport, planningTask, photo, own, other };

    Kind kind = Kind::other;
    bool own = false;
    // Written by the office (planner, group admin, logist) or a planning task.
    bool office = false;
    // The thread's sign in the office badge; empty for others than the office.
    QString officeSign;
    // Above another user's office message: the thread's name.
    QString officeCaption;
    // The header: who or what, " · ", and the local time as hours and minutes.
    QString header;
    // Nothing when there is no text to show besides the photo placeholder.
    std::optional<QString> body;
    QStringList photos;

    // readerPhone marks own messages; the thread label (else the company id) names the office.
    [[nodiscard]] static FleetChatBubble of(const ChatMessage &message, const QString &readerPhone,
                                            const ChatConfig &config, const QString &companyId);
    // The thread label trimmed, else the company id in capitals.
    [[nodiscard]] static QString threadName(const ChatConfig &config, const QString &companyId);
};
