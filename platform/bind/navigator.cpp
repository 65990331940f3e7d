/*
 * Builds a row of buttons from kLook, one per TNavigateButton, and sends each click through
 * BtnClick, which checks CanAct and then runs Act inside DispatchEvent. UpdateButtons recomputes
 * which buttons are enabled after construction, a source switch, removal of the source, a dataset
 * replacement, every data event except UpdateRecord, and each click. Before a delete, Confirm asks
 * the operator through a presenter that every navigator shares.
 */
#include "platform/bind/navigator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QToolButton>
#include <QWidget>

namespace {

std::function<bool(const QString&)>& ConfirmPresenter()
{
    // A function-local static, so every navigator shares one presenter; it is empty until
    // SetConfirmPresenter sets it.
    static std::function<bool(const QString&)> p;
    return p;
}

bool Confirm(const QString& question)
{
    // A set presenter answers instead of the box. Otherwise a modal Yes/No box on the active
    // window has No as its default button, so pressing Enter declines the delete.
    if (const auto& p = ConfirmPresenter())
        return p(question);
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationName(), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

struct ButtonLook {
    const char* text;
    const char* hint;
};
// Texts and hints of the buttons, in button order.
const ButtonLook kLook[TBindNavigator::ButtonCount] = {
    {"|\u25C0", "First record"},  {"\u25C0", "Prior record"}, {"\u25B6", "Next record"},
    {"\u25B6|", "Last record"},   {"+", "Insert record"},     {"\u2212", "Delete record"},
    {"\u25B2", "Edit record"},    {"\u2713", "Post edit"},    {"\u2717", "Cancel edit"},
    {"\u21BB", "Refresh data"},
};

}  // namespace

TBindNavigator::TBindNavigator(TComponent* owner) : TControl(owner, new QWidget, 240, 25)
{
    auto* layout = new QHBoxLayout(Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QToolButton(Widget());
        b->setText(QString::fromUtf8(kLook[i].text));
        b->setToolTip(QString::fromUtf8(kLook[i].hint));
        b->setAccessibleName(QString::fromUtf8(kLook[i].hint));
        // Expanding buttons with zero margins and spacing share the control's width evenly;
        // NoFocus keeps a click from taking keyboard focus from another widget.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
        const auto which = TNavigateButton(i);
        // The button is the connection's context, so the connection ends when the button is
        // destroyed.
        QObject::connect(b, &QToolButton::clicked, b, [this, which] { BtnClick(which); });
        layout->addWidget(b);
        buttons_[i] = b;
    }
    UpdateButtons();
}

TBindNavigator::~TBindNavigator()
{
    // Unregisters so the source no longer calls back into a destroyed navigator.
    if (source_)
        source_->RemoveClient(this);
}

void TBindNavigator::SetConfirmPresenter(std::function<bool(const QString& question)> p)
{
    ConfirmPresenter() = std::move(p);
}

void TBindNavigator::SetDataSource(TBindSourceDB* s)
{
    // The buttons are refreshed only when Switch returns true.
    if (!TBindSourceDB::Switch(this, this, source_, s))
        return;
    UpdateButtons();
}

void TBindNavigator::Notification(TComponent* component, TOperation operation)
{
    TControl::Notification(component, operation);
    // Dropping the pointer keeps CanAct from reaching a removed source; with no source, every
    // button is disabled.
    if (operation == TOperation::opRemove && component == source_) {
        source_ = nullptr;
        UpdateButtons();
    }
}

void TBindNavigator::SourceDataEvent(TDataSet*, TDataEvent ev)
{
    if (ev != TDataEvent::UpdateRecord)
        UpdateButtons();
}

void TBindNavigator::SourceDataSetReplaced()
{
    UpdateButtons();
}

bool TBindNavigator::CanAct(TNavigateButton b) const
{
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    // With no dataset, or an inactive one, nothing can act. Next and Last need a current row
    // before the last: with 5 rows, cur 4 gives false, and cur -1 (no current row) gives false
    // too.
    if (!ds || !ds->Active())
        return false;
    const TDataSetState st = ds->State();
    const bool editing = ds->Editing();
    const int rows = ds->ViewRowCount();
    const int cur = ds->CurrentIndex();
    switch (b) {
    case nbFirst:
    case nbPrior: return cur > 0;
    case nbNext:
    case nbLast: return cur >= 0 && cur < rows - 1;
    case nbInsert: return true;
    case nbDelete: return rows > 0;
    // Edit counts RecordCount rather than ViewRowCount and needs dsBrowse state.
    case nbEdit: return st == TDataSetState::dsBrowse && ds->RecordCount() > 0;
    case nbPost:
    case nbCancel: return editing;
    case nbRefresh: return true;
    }
    return false;
}

bool TBindNavigator::ButtonEnabled(TNavigateButton b) const
{
    return CanAct(b);
}

void TBindNavigator::UpdateButtons()
{
    for (int i = 0; i < ButtonCount; ++i)
        if (buttons_[i])
            buttons_[i]->setEnabled(CanAct(TNavigateButton(i)));
}

void TBindNavigator::BtnClick(TNavigateButton b)
{
    // These checks repeat what the enabled state shows, because a call from code bypasses a
    // disabled button; values outside the enum are ignored.
    if (b < 0 || b >= ButtonCount || !CanAct(b) || !AbsoluteEnabled())
        return;
    DispatchEvent([this, b] { Act(b); });
    UpdateButtons();
}

void TBindNavigator::Act(TNavigateButton b)
{
    TDataSet* ds = source_->DataSet();
    switch (b) {
    case nbFirst: ds->First(); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbLast: ds->Last(); break;
    case nbInsert: ds->Insert(); break;
    case nbDelete:
        // A No answer leaves the record in place.
        if (ConfirmDelete && !Confirm(QStringLiteral("Delete record?")))
            return;
        ds->Delete();
        break;
    case nbEdit: ds->Edit(); break;
    case nbPost: ds->Post(); break;
    case nbCancel: ds->Cancel(); break;
    case nbRefresh: ds->Refresh(); break;
    }
}
