// Reading a form's declared settings back as "key=value" texts, so that a
// declaration test lists a component's settings as its form declares them and
// a failure shows the whole component at once.
#pragma once

#include "platform/bind/bindsource.h"
#include "platform/bind/gridlink.h"
#include "platform/data/memtable.h"
#include "platform/ui/forms.h"
#include "platform/ui/grid.h"
#include "platform/ui/stdctrls.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

namespace declared {

// Uses QString::number's default general format with 6 significant digits. So 917 gives "917" and
// 8.5 gives "8.5", while 1234567 would give "1.23457e+06".
inline QString Number(double v)
{
    return QString::number(v);
}

// Tomato gives "tomato" and 0 gives "style". Any other value is written as lowercase hex without
// padding, so 0xFF0000FF gives "ff0000ff".
inline QString Colour(TAlphaColor c)
{
    return c == TAlphaColors::Tomato ? QStringLiteral("tomato") : c == 0 ? QStringLiteral("style")
                                                                          : QString::number(c, 16);
}

// The names come out in this table's order, not in the order they were set, and options missing
// from the table are never shown. For example, Header together with RowSelect gives
// "RowSelect,Header". An empty set gives an empty text.
inline QString GridOptions(TGridOptions o)
{
    static const std::pair<TGridOption, const char*> names[] = {
        {TGridOption::AlternatingRowBackground, "AlternatingRowBackground"},
        {TGridOption::Editing, "Editing"},
        {TGridOption::ColumnResize, "ColumnResize"},
        {TGridOption::ColumnMove, "ColumnMove"},
        {TGridOption::ColLines, "ColLines"},
        {TGridOption::RowLines, "RowLines"},
        {TGridOption::RowSelect, "RowSelect"},
        {TGridOption::Tabs, "Tabs"},
        {TGridOption::Header, "Header"},
        {TGridOption::HeaderClick, "HeaderClick"},
        {TGridOption::AutoDisplacement, "AutoDisplacement"},
    };
    QStringList out;
    for (const auto& [option, name] : names)
        if (o.testFlag(option))
            out << QString::fromLatin1(name);
    return out.join(',');
}

// A value outside the listed cases also falls through to "None".
inline QString Align(TAlignLayout a)
{
    switch (a) {
    case TAlignLayout::Top: return QStringLiteral("Top");
    case TAlignLayout::Bottom: return QStringLiteral("Bottom");
    case TAlignLayout::Client: return QStringLiteral("Client");
    case TAlignLayout::None: break;
    }
    return QStringLiteral("None");
}

// Tells only whether an event handler is assigned, never which one.
inline QString Set(bool bound)
{
    return bound ? QStringLiteral("set") : QStringLiteral("none");
}

// One setting of a component, as text; "?" when the component has no such
// setting.
inline QString Setting(TComponent* c, const QString& key)
{
    // Every cast is made up front. Each pointer is null unless c is of that class, so each group
    // below answers only for components of its own class.
    auto* control = dynamic_cast<TControl*>(c);
    auto* form = dynamic_cast<TForm*>(c);
    auto* label = dynamic_cast<TLabel*>(c);
    auto* button = dynamic_cast<TButton*>(c);
    auto* edit = dynamic_cast<TEdit*>(c);
    auto* group = dynamic_cast<TGroupBox*>(c);
    auto* date = dynamic_cast<TDateEdit*>(c);
    auto* combo = dynamic_cast<TComboBox*>(c);
    auto* grid = dynamic_cast<TGrid*>(c);
    auto* source = dynamic_cast<TBindSourceDB*>(c);
    auto* link = dynamic_cast<TLinkGridToDataSource*>(c);
    auto* table = dynamic_cast<TFDMemTable*>(c);

    // Answered for every component, before any class test.
    if (key == "class")
        return c->ClassName();
    if (form) {
        if (key == "caption")
            return form->Caption();
        if (key == "client")
            return Number(form->ClientWidth()) + 'x' + Number(form->ClientHeight());
        if (key == "onCreate")
            return Set(bool(form->OnCreate));
        if (key == "onActivate")
            return Set(bool(form->OnActivate));
        if (key == "onDeactivate")
            return Set(bool(form->OnDeactivate));
    }
    if (control) {
        if (key == "parent")
            return control->Parent() ? control->Parent()->Name() : QString();
        if (key == "at")
            return Number(control->PositionX()) + ',' + Number(control->PositionY());
        if (key == "size")
            return Number(control->Width()) + 'x' + Number(control->Height());
        if (key == "width")
            return Number(control->Width());
        if (key == "height")
            return Number(control->Height());
        if (key == "align")
            return Align(control->Align());
        if (key == "enabled")
            return control->Enabled() ? QStringLiteral("true") : QStringLiteral("false");
        if (key == "visible")
            return control->Visible() ? QStringLiteral("true") : QStringLiteral("false");
    }
    // A component of none of these four classes, such as the combo box, gets "?" for "text".
    if (key == "text") {
        if (label)
            return label->Text();
        if (button)
            return button->Text();
        if (edit)
            return edit->Text();
        if (group)
            return group->Text();
    }
    if (label) {
        if (key == "fontSize")
            return Number(label->FontSize());
        if (key == "bold")
            return label->Bold() ? QStringLiteral("true") : QStringLiteral("false");
        if (key == "colour")
            return Colour(label->FontColor());
    }
    if (button) {
        if (key == "pressedColour")
            return Colour(button->PressedFontColor());
        if (key == "onClick")
            return Set(bool(button->OnClick));
    }
    if (edit) {
        if (key == "prompt")
            return edit->TextPrompt();
        if (key == "onChangeTracking")
            return Set(bool(edit->OnChangeTracking));
    }
    if (date) {
        if (key == "date")
            return DateTimeToQDate(date->Date()).toString(Qt::ISODate);
        if (key == "onClosePicker")
            return Set(bool(date->OnClosePicker));
    }
    if (combo) {
        if (key == "items")
            return Number(combo->Count());
        if (key == "onChange")
            return Set(bool(combo->OnChange));
    }
    if (grid && key == "options")
        return GridOptions(grid->Options());
    if (source && key == "dataSet")
        return source->DataSet() ? source->DataSet()->Name() : QString();
    if (link) {
        if (key == "dataSource")
            return link->DataSource() ? link->DataSource()->Name() : QString();
        if (key == "grid")
            return link->GridControl() ? link->GridControl()->Name() : QString();
        // Each column gives "member:width", then ":read-only" when it is read-only and ":header"
        // when its header is not empty. The columns are joined with spaces, as in "mesaj:400".
        if (key == "columns") {
            QStringList out;
            for (const TLinkGridColumn& col : link->Columns())
                out << col.MemberName + ':' + Number(col.Width) + (col.ReadOnly ? ":read-only" : "") +
                           (col.Header.isEmpty() ? QString() : ':' + col.Header);
            return out.join(' ');
        }
    }
    if (table) {
        // Answered as "none" without reading the table.
        if (key == "connection")
            return QStringLiteral("none");  // a memory table has none
        if (key == "silent")
            return table->ResourceOptions.SilentMode ? QStringLiteral("true") : QStringLiteral("false");
        if (key == "checkRequired")
            return table->CheckRequired ? QStringLiteral("true") : QStringLiteral("false");
        if (key == "autoCommit")
            return table->UpdateOptions.AutoCommitUpdates ? QStringLiteral("true") : QStringLiteral("false");
        if (key == "emptyStringsAsNull")
            return table->EmptyStringsAsNull ? QStringLiteral("true") : QStringLiteral("false");
        if (key == "fields") {
            QStringList out;
            for (TField* f : table->Fields())
                out << f->FieldName + ':' + f->ClassName() + (f->Size ? ':' + Number(f->Size) : QString());
            return out.join(' ');
        }
    }
    // A key the component's classes do not answer reads back as "?", so a wrong key in a row shows
    // up as a mismatch.
    return QStringLiteral("?");
}

// A component and its declared settings, as "key=value".
struct Declared {
    const char* component;
    // Each entry is "key=value". Only the key is used to read, and the whole text is compared.
    QStringList settings;
};

// Compares each listed component's settings with what the owner holds, and
// the owner's components (fields apart) with the order of the list.
inline void ExpectDeclaration(TComponent* owner, const std::vector<Declared>& rows)
{
    // Collects the names of the components found, other than the owner, in row order, for the
    // final check.
    QStringList order;
    for (const Declared& row : rows) {
        TComponent* c = row.component == owner->Name() ? owner : owner->FindComponent(row.component);
        // A missing component is reported and skipped. Its name is then absent from the order, so
        // the final comparison fails as well.
        if (!c) {
            ADD_FAILURE() << row.component << " is not declared";
            continue;
        }
        if (c != owner)
            order << c->Name();
        QStringList actual;
        for (const QString& s : row.settings)
            actual << s.section('=', 0, 0) + '=' + Setting(c, s.section('=', 0, 0));
        EXPECT_EQ(actual, row.settings) << row.component;
    }
    QStringList components;
    // Fields owned by the owner are left out of the order check. Every other component counts, in
    // the owner's own order.
    for (TComponent* c : owner->Components())
        if (!dynamic_cast<TField*>(c))
            components << c->Name();
    // Equality means every non-field component is listed, once, in declaration order, with no
    // extra rows for unknown components.
    EXPECT_EQ(components, order);
}

}  // namespace declared
