// Standard controls: layouts, labels, buttons, edit boxes, combo boxes, group
// boxes and date boxes.
//
// Events come in two ways. What the user does (a click, a keystroke, a choice
// in a list, closing a calendar) reaches the handler through DispatchEvent, so
// an exception there is shown and the event loop goes on. What the program
// writes (Text, ItemIndex) runs the change handler directly, before the write
// returns, and an exception from it goes back to the writer.
#pragma once

#include "platform/rtl/dateutils.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"

#include <QString>
#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;

// A transparent container.
class TLayout : public TControl {
public:
    explicit TLayout(TComponent* owner);
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    QLabel* LabelWidget() const;

    QString Text() const;
    void SetText(const QString& t);
    double FontSize() const;
    void SetFontSize(double size);
    bool Bold() const;
    void SetBold(bool b);
    // 0 (the default) means the colour of the style.
    TAlphaColor FontColor() const { return fontColor_; }
    void SetFontColor(TAlphaColor c);
    TTextAlign TextAlign() const { return textAlign_; }
    void SetTextAlign(TTextAlign a);

private:
    TAlphaColor fontColor_ = 0;
    TTextAlign textAlign_ = TTextAlign::Leading;
};

class TButton : public TControl {
public:
    explicit TButton(TComponent* owner);
    QPushButton* ButtonWidget() const;

    QString Text() const;
    void SetText(const QString& t);
    // Enter pressed in the button's form clicks the default button.
    bool Default() const { return default_; }
    void SetDefault(bool d);
    // Handed to the button's form after a click whose handler returned
    // without an exception.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    // The text colour while the button is held down; 0 keeps the style's.
    TAlphaColor PressedFontColor() const { return pressedFontColor_; }
    void SetPressedFontColor(TAlphaColor c) { pressedFontColor_ = c; }

    // Clicks the button as the user does (nothing when it is hidden or
    // disabled): OnClick through the exception handler, then the modal result.
    void Click();

    TNotifyEvent OnClick;

private:
    void Clicked();
    void Pressed(bool down);

    bool default_ = false;
    TModalResult modalResult_ = mrNone;
    TAlphaColor pressedFontColor_ = 0;
};

class TEdit : public TControl {
public:
    explicit TEdit(TComponent* owner);
    QLineEdit* LineEdit() const;

    QString Text() const;
    // A different text runs OnChangeTracking before the write returns; the
    // same text runs nothing.
    void SetText(const QString& t);
    bool Password() const;
    void SetPassword(bool p);
    // Shown while the box is empty.
    QString TextPrompt() const;
    void SetTextPrompt(const QString& t);

    // Every change of the text, typed or written by the program.
    TNotifyEvent OnChangeTracking;
    // Editing completed (Enter, or the box loses the focus) after the user
    // changed the text.
    TNotifyEvent OnChange;

private:
    void Edited();
    void EditingFinished();

    QString committed_;  // the text at the last OnChange or program write
};

class TComboBox;

// An entry of a combo box's list.
class TListBoxItem {
public:
    QString Text() const { return text_; }
    int Index() const { return index_; }

private:
    friend class TComboBox;
    friend class TComboBoxItems;
    QString text_;
    int index_ = -1;
};

// The list of a combo box: ComboBox1->Items.Append("x").
class TComboBoxItems {
public:
    explicit TComboBoxItems(TComboBox* owner) : owner_(owner) {}
    TComboBoxItems(const TComboBoxItems&) = delete;
    TComboBoxItems& operator=(const TComboBoxItems&) = delete;
    // Adds an entry at the end; the selection stays as it is.
    void Append(const QString& text);
    int Count() const;
    QString operator[](int index) const;

private:
    TComboBox* owner_;
};

class TComboBox : public TControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;
    QComboBox* ComboBoxWidget() const;

    TComboBoxItems Items{this};

    // Empties the list and selects nothing, without OnChange.
    void Clear();
    int Count() const { return int(items_.size()); }
    // -1 when nothing is selected.
    int ItemIndex() const;
    // A position different from the selected one runs OnChange before the
    // write returns (not while the form loads). A position outside the list
    // selects nothing.
    void SetItemIndex(int index);
    // The selected entry, or null.
    const TListBoxItem* Selected() const;

    // The selected position changed: chosen by the user or written.
    TNotifyEvent OnChange;

private:
    friend class TComboBoxItems;
    void Append(const QString& text);
    void UserChanged(int index);

    std::vector<std::unique_ptr<TListBoxItem>> items_;
};

class TGroupBox : public TControl {
public:
    explicit TGroupBox(TComponent* owner);
    QGroupBox* GroupBoxWidget() const;
    QString Text() const;
    void SetText(const QString& t);
};

// A date box with a calendar that drops down.
class TDateEdit : public TControl {
public:
    explicit TDateEdit(TComponent* owner);
    ~TDateEdit() override;
    QDateEdit* DateEditWidget() const;

    // The whole day shown (no time part).
    TDateTime Date() const;
    // Shows the day of the value; its time part is dropped.
    void SetDate(TDateTime value);

    // The calendar closed, with or without a new date.
    TNotifyEvent OnClosePicker;

    // What the user does with the calendar: open it with the box's button,
    // close it without choosing (Escape), or choose a day in it (which closes
    // it).
    void OpenPicker();
    void ClosePicker();
    void PickDate(TDateTime day);
    bool IsPickerOpen() const;

private:
    class PopupWatch;
    QWidget* Popup() const;
    void PickerClosed();

    QObject* watch_ = nullptr;
};
