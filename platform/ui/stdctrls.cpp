/*
 * Wraps Qt widgets as TControl controls: each constructor gives TControl a new widget with a
 * default width and height, and each accessor casts Widget() back to its Qt type. User actions
 * arrive as Qt signals, connected to lambdas that call a private handler, and the handler runs the
 * public event through DispatchEvent. Program writes either block the widget's signals or rely on
 * signals Qt emits only for the user, and then call the handler themselves unless the form is
 * loading. TComboBox keeps its own item list in step with the QComboBox rows. TDateEdit watches
 * its calendar popup with an event filter and drives it with synthetic mouse and key events.
 */
#include "platform/ui/stdctrls.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <limits>

// --- TLayout ------------------------------------------------------------------

TLayout::TLayout(TComponent* owner) : TControl(owner, new QWidget, 50, 50) {}

// --- TLabel -------------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TControl(owner, new QLabel, 120, 17)
{
    // Long text breaks onto further lines within the label's width instead of running past it.
    LabelWidget()->setWordWrap(true);
    LabelWidget()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QLabel* TLabel::LabelWidget() const
{
    return static_cast<QLabel*>(Widget());
}

QString TLabel::Text() const
{
    return LabelWidget()->text();
}

void TLabel::SetText(const QString& t)
{
    LabelWidget()->setText(t);
}

double TLabel::FontSize() const
{
    const QFont f = LabelWidget()->font();
    // QFont::pixelSize() is -1 for a font sized in points, so this gives pixels after SetFontSize
    // and the style's point size before it; after SetFontSize(12.4) it returns 12.
    return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
}

void TLabel::SetFontSize(double size)
{
    QFont f = LabelWidget()->font();
    // Rounds to the nearest whole pixel, with a floor of 1: 12.5 gives 13, and 0.3 gives 1.
    f.setPixelSize(std::max(1, int(size + 0.5)));
    LabelWidget()->setFont(f);
}

bool TLabel::Bold() const
{
    return LabelWidget()->font().bold();
}

void TLabel::SetBold(bool b)
{
    QFont f = LabelWidget()->font();
    f.setBold(b);
    LabelWidget()->setFont(f);
}

void TLabel::SetFontColor(TAlphaColor c)
{
    fontColor_ = c;
    QPalette p = LabelWidget()->palette();
    // A default-constructed QPalette is the application's palette, so colour 0 puts back the
    // style's text colour instead of keeping the last one set.
    p.setColor(QPalette::WindowText, c ? QColor::fromRgba(c) : QPalette().color(QPalette::WindowText));
    LabelWidget()->setPalette(p);
}

void TLabel::SetTextAlign(TTextAlign a)
{
    textAlign_ = a;
    // Leading, and any value other than Center and Trailing, aligns left; the vertical centring is
    // kept in every case.
    Qt::Alignment h = Qt::AlignLeft;
    if (a == TTextAlign::Center)
        h = Qt::AlignHCenter;
    else if (a == TTextAlign::Trailing)
        h = Qt::AlignRight;
    LabelWidget()->setAlignment(h | Qt::AlignVCenter);
}

// --- TButton ------------------------------------------------------------------

TButton::TButton(TComponent* owner) : TControl(owner, new QPushButton, 80, 22)
{
    QPushButton* b = ButtonWidget();
    // Focus alone does not make this the form's default button, so Enter clicks only the button
    // chosen through SetDefault.
    b->setAutoDefault(false);
    // The widget is the context object, so these connections go away with the widget and the
    // lambdas never run after it is destroyed.
    QObject::connect(b, &QPushButton::clicked, b, [this] { Clicked(); });
    QObject::connect(b, &QPushButton::pressed, b, [this] { Pressed(true); });
    QObject::connect(b, &QPushButton::released, b, [this] { Pressed(false); });
}

QPushButton* TButton::ButtonWidget() const
{
    return static_cast<QPushButton*>(Widget());
}

QString TButton::Text() const
{
    return ButtonWidget()->text();
}

void TButton::SetText(const QString& t)
{
    ButtonWidget()->setText(t);
}

void TButton::SetDefault(bool d)
{
    default_ = d;
    ButtonWidget()->setDefault(d);
}

void TButton::Click()
{
    QWidget* w = Widget();
    // isVisibleTo(window) asks whether the button would show within its own form, so a click works
    // on a form not yet shown but not on a button hidden inside it.
    if (!w->isEnabled() || !w->isVisibleTo(w->window()))
        return;
    ButtonWidget()->click();
}

void TButton::Clicked()
{
    // The modal result follows only when DispatchEvent reports that OnClick ran through; by
    // ModalResult's rule, an exception in the handler skips it.
    if (!DispatchEvent([this] {
            if (TNotifyEvent h = OnClick)
                h(this);
        }))
        return;
    // Nothing is passed on when the result is mrNone or the button has no parent form.
    if (modalResult_ != mrNone)
        if (TForm* f = ParentForm())
            f->SetModalResult(modalResult_);
}

void TButton::Pressed(bool down)
{
    // With no pressed colour, both press and release leave the palette alone, so a colour set
    // elsewhere is not reset.
    if (!pressedFontColor_)
        return;
    QPalette p = ButtonWidget()->palette();
    p.setColor(QPalette::ButtonText,
               down ? QColor::fromRgba(pressedFontColor_) : QPalette().color(QPalette::ButtonText));
    ButtonWidget()->setPalette(p);
}

// --- TEdit --------------------------------------------------------------------

TEdit::TEdit(TComponent* owner) : TControl(owner, new QLineEdit, 100, 22)
{
    QLineEdit* e = LineEdit();
    // Raises QLineEdit's default limit of 32767 characters, so text from the program or the user
    // is never cut short.
    e->setMaxLength(std::numeric_limits<int>::max());
    QObject::connect(e, &QLineEdit::textEdited, e, [this] { Edited(); });
    QObject::connect(e, &QLineEdit::editingFinished, e, [this] { EditingFinished(); });
}

QLineEdit* TEdit::LineEdit() const
{
    return static_cast<QLineEdit*>(Widget());
}

QString TEdit::Text() const
{
    return LineEdit()->text();
}

void TEdit::SetText(const QString& t)
{
    // Comparing first keeps OnChangeTracking from running for a write that changes nothing.
    if (t == LineEdit()->text())
        return;
    LineEdit()->setText(t);  // textEdited comes only from the user
    // A program write counts as committed, so a later focus loss without typing raises no OnChange
    // for it.
    committed_ = t;
    // While loading, the text and committed_ still change; only the handler is skipped.
    if (Loading())
        return;
    if (TNotifyEvent h = OnChangeTracking)
        h(this);
}

bool TEdit::Password() const
{
    return LineEdit()->echoMode() == QLineEdit::Password;
}

void TEdit::SetPassword(bool p)
{
    LineEdit()->setEchoMode(p ? QLineEdit::Password : QLineEdit::Normal);
}

QString TEdit::TextPrompt() const
{
    return LineEdit()->placeholderText();
}

void TEdit::SetTextPrompt(const QString& t)
{
    LineEdit()->setPlaceholderText(t);
}

void TEdit::Edited()
{
    DispatchEvent([this] {
        if (TNotifyEvent h = OnChangeTracking)
            h(this);
    });
}

void TEdit::EditingFinished()
{
    // editingFinished comes on Enter and on every focus loss, and the comparison limits OnChange
    // to one per change: typing "ab" then Enter fires it, and the Tab that follows does not.
    if (LineEdit()->text() == committed_)
        return;
    // committed_ moves before the handler runs, so an exception in OnChange does not make the next
    // focus loss raise it again.
    committed_ = LineEdit()->text();
    DispatchEvent([this] {
        if (TNotifyEvent h = OnChange)
            h(this);
    });
}

// --- TComboBox ----------------------------------------------------------------

void TComboBoxItems::Append(const QString& text)
{
    owner_->Append(text);
}

int TComboBoxItems::Count() const
{
    return owner_->Count();
}

QString TComboBoxItems::operator[](int index) const
{
    // at() throws std::out_of_range for a position outside the list; a negative index converts to
    // a huge size_t and throws too.
    return owner_->items_.at(size_t(index))->Text();
}

TComboBox::TComboBox(TComponent* owner) : TControl(owner, new QComboBox, 100, 22)
{
    QComboBox* c = ComboBoxWidget();
    // Program changes run with the signals blocked, so this is the user.
    QObject::connect(c, &QComboBox::currentIndexChanged, c, [this](int index) { UserChanged(index); });
}

TComboBox::~TComboBox() = default;

QComboBox* TComboBox::ComboBoxWidget() const
{
    return static_cast<QComboBox*>(Widget());
}

void TComboBox::Clear()
{
    // Blocking keeps the move of the current index to -1 from reaching UserChanged, so Clear
    // raises no OnChange.
    const QSignalBlocker block(ComboBoxWidget());
    ComboBoxWidget()->clear();
    items_.clear();
}

void TComboBox::Append(const QString& text)
{
    auto item = std::make_unique<TListBoxItem>();
    item->text_ = text;
    // Entries are only appended or cleared all at once, so index_ always equals the entry's
    // position in items_ and in the widget.
    item->index_ = int(items_.size());
    items_.push_back(std::move(item));
    QComboBox* c = ComboBoxWidget();
    const QSignalBlocker block(c);
    // On an empty list the current index is -1; addItem makes it 0 and the next lines set it back,
    // so appending never selects anything.
    const int before = c->currentIndex();
    c->addItem(text);
    if (c->currentIndex() != before)  // Qt selects the first entry of an empty list
        c->setCurrentIndex(before);
}

int TComboBox::ItemIndex() const
{
    return ComboBoxWidget()->currentIndex();
}

void TComboBox::SetItemIndex(int index)
{
    // With three entries, both 5 and -2 become -1.
    if (index < -1 || index >= Count())
        index = -1;
    if (index == ItemIndex())
        return;
    {
        // The blocker shuts out the UserChanged path, and its scope ends before OnChange, so the
        // handler runs once, directly, with the signals working again.
        const QSignalBlocker block(ComboBoxWidget());
        ComboBoxWidget()->setCurrentIndex(index);
    }
    if (Loading())
        return;
    if (TNotifyEvent h = OnChange)
        h(this);
}

const TListBoxItem* TComboBox::Selected() const
{
    const int i = ItemIndex();
    return i >= 0 && i < Count() ? items_[size_t(i)].get() : nullptr;
}

// The position from the signal goes unused; handlers read ItemIndex.
void TComboBox::UserChanged(int)
{
    DispatchEvent([this] {
        if (TNotifyEvent h = OnChange)
            h(this);
    });
}

// --- TGroupBox ----------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* owner) : TControl(owner, new QGroupBox, 120, 100) {}

QGroupBox* TGroupBox::GroupBoxWidget() const
{
    return static_cast<QGroupBox*>(Widget());
}

QString TGroupBox::Text() const
{
    return GroupBoxWidget()->title();
}

void TGroupBox::SetText(const QString& t)
{
    GroupBoxWidget()->setTitle(t);
}

// --- TDateEdit ----------------------------------------------------------------

// Watches the calendar popup: when it hides, its own handling (which puts
// back the date when nothing was chosen) runs first, then OnClosePicker.
class TDateEdit::PopupWatch : public QObject {
public:
    explicit PopupWatch(TDateEdit* owner) : owner_(owner) {}
    // Every event other than Hide reaches the popup untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Hide)
            return false;
        // Hide goes to the popup first so its own handling finishes; returning true stops Qt from
        // delivering it a second time.
        static_cast<QObject*>(watched)->event(event);
        owner_->PickerClosed();
        return true;
    }

private:
    TDateEdit* owner_;
};

TDateEdit::TDateEdit(TComponent* owner) : TControl(owner, new QDateEdit, 100, 22)
{
    QDateEdit* d = DateEditWidget();
    d->setCalendarPopup(true);
    // A two-digit year in the locale's format is widened to four, so "dd.MM.yy" becomes
    // "dd.MM.yyyy"; the check keeps an existing "yyyy" from turning into "yyyyyyyy".
    QString format = d->displayFormat();
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    d->setDisplayFormat(format);
    d->setDate(QDate::currentDate());
    watch_ = new PopupWatch(this);
    // The filter sits on the window that holds the calendar, which is what shows and hides as the
    // popup opens and closes.
    Popup()->installEventFilter(watch_);
}

TDateEdit::~TDateEdit()
{
    // With no widget there is no popup to reach, so only the filter object is deleted.
    if (Widget())
        Popup()->removeEventFilter(watch_);
    delete watch_;
}

QDateEdit* TDateEdit::DateEditWidget() const
{
    return static_cast<QDateEdit*>(Widget());
}

QWidget* TDateEdit::Popup() const
{
    return DateEditWidget()->calendarWidget()->window();
}

TDateTime TDateEdit::Date() const
{
    return DateToDateTime(DateEditWidget()->date());
}

void TDateEdit::SetDate(TDateTime value)
{
    DateEditWidget()->setDate(DateTimeToQDate(value));
}

void TDateEdit::PickerClosed()
{
    DispatchEvent([this] {
        if (TNotifyEvent h = OnClosePicker)
            h(this);
    });
}

void TDateEdit::OpenPicker()
{
    QDateEdit* d = DateEditWidget();
    if (IsPickerOpen() || !d->isEnabled())
        return;
    // A press on the box's drop-down button.
    QStyleOptionComboBox opt;
    // The style lays the box out as an editable, framed combo box, so this option finds its
    // drop-down arrow; the press lands on the arrow's centre, given in widget and in screen
    // coordinates.
    opt.initFrom(d);
    opt.editable = true;
    opt.frame = true;
    opt.subControls = QStyle::SC_All;
    const QPoint p = d->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, d).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(d->mapToGlobal(p)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent is synchronous, so the popup is already open when this returns, and PickDate
    // checks that right after.
    QCoreApplication::sendEvent(d, &press);
}

void TDateEdit::ClosePicker()
{
    if (!IsPickerOpen())
        return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape closes the popup without a choice; its Hide then passes through PopupWatch, which
    // raises OnClosePicker.
    QCoreApplication::sendEvent(Popup(), &escape);
}

void TDateEdit::PickDate(TDateTime day)
{
    OpenPicker();
    if (!IsPickerOpen())
        return;
    QCalendarWidget* calendar = DateEditWidget()->calendarWidget();
    calendar->setSelectedDate(DateTimeToQDate(day));
    // Return goes to the calendar's inner table view, which takes the keys that confirm a day; the
    // calendar itself takes it when no view is found.
    QWidget* view = calendar->findChild<QTableView*>();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(view ? view : calendar, &enter);
}

bool TDateEdit::IsPickerOpen() const
{
    return Widget() && Popup()->isVisible();
}
