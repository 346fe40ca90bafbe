#pragma once

#include "desk_count.h"

#include <QString>

#include <map>
#include <memory>
#include <utility>

class DataSender;

// The numbers of the desktop shell, read through the shared sender. Each is kept per company
// for the life of the process, so a screen built anew shows
// the last number at once while it reads it again.
class DeskCounts
{
public:
    explicit DeskCounts(DataSender &sender);
    ~DeskCounts();
    Q_DISABLE_COPY_MOVE(DeskCounts)

    // The company's open maintenance reports: the mechanic's badge.
    [[nodiscard]] DeskCount &openMaintenanceReports(const QString &companyId);

private:
    // The company and what is counted.
    using Key = std::pair<QString, QString>;
    DeskCount &kept(const Key &key, DeskCount::Read read);

    DataSender &m_sender;
    std::map<Key, std::unique_ptr<DeskCount>> m_counts;
};
