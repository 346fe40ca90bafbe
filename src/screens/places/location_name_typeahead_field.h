#pragma once

#include <QStringList>
#include <QWidget>

class DbSuggestList;
class QLabel;
class QLineEdit;

// A place-name field with its suggestions under it: while the field has the focus, the first 20
// names of the two lists that fit the text (remembered and database names; without text, the
// second list first). A name is picked by a click, or by the arrow keys and Enter; picking puts
// its clean form into the field and leaves it. Enter without a suggestion chosen submits the
// text as typed.
class LocationNameTypeaheadField final : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString label{};
        QString hint{}; // empty: "ELC3, Nippon, RWG…"
        bool showHelper = false;
        int listHeight = 180;
    };

    explicit LocationNameTypeaheadField(Options options, QWidget *parent = nullptr);

    // The first and second list of the suggestions; the shown ones follow at once.
    void setNameLists(const QStringList &primaryNames, const QStringList &secondaryNames);
    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    [[nodiscard]] QLineEdit *lineEdit() const { return m_edit; }
    // The names offered now (shown only while the field has the focus).
    [[nodiscard]] QStringList options() const { return m_options; }

    static constexpr qsizetype maxOptions = 20;

Q_SIGNALS:
    // A name chosen from the list or submitted from the keyboard, trimmed.
    void picked(const QString &name);
    // The text after every edit, and after a pick.
    void changed(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshOptions();
    void pick(const QString &option);
    // Up and Down walk the suggestions, Enter picks the one chosen; false for any other key.
    bool walkSuggestions(int key);

    QLineEdit *m_edit;
    DbSuggestList *m_list;
    QStringList m_primaryNames;
    QStringList m_secondaryNames;
    QStringList m_options;
};
