#pragma once

#include <QListWidget>
#include <QStringList>

#include <optional>

// The plain list of suggested names under a name field: one bold row per name, thin dividers,
// a rounded border; a tap on a row hands its name on. Empty, it takes no room. It never takes
// the focus, so that tapping a row leaves the focus in the field being typed into.
class DbSuggestList final : public QListWidget
{
    Q_OBJECT
public:
    // With a maximum height the list is as high as its rows, up to that height, and scrolls
    // beyond it; without one it fills what its parent gives it.
    explicit DbSuggestList(std::optional<int> maxHeight = std::nullopt, QWidget *parent = nullptr);

    void setNames(const QStringList &names);
    [[nodiscard]] QStringList names() const { return m_names; }

    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    void tapped(const QString &name);

private:
    [[nodiscard]] int rowsHeight() const;

    std::optional<int> m_maxHeight;
    QStringList m_names;
};
