// Declaration of the main menu: its layouts, buttons and labels.
#include "shell/u_wMenuSmsDravon.h"

namespace {

const QString kVersionText = QStringLiteral("smsDravon  v. 2022-06-22");

TLabel* NewVersionLabel(TwMenuSmsDravon* f, const char* name, TFmxObject* parent, double x, double y, double w, double h)
{
    auto* l = new TLabel(f);
    l->SetName(QString::fromLatin1(name));
    l->SetParent(parent);
    l->SetAnchors(TAnchorKind::akTop | TAnchorKind::akRight);
    l->SetBounds(x, y, w, h);
    l->SetBold(true);
    l->SetFontColor(TAlphaColors::Tomato);
    l->SetTextAlign(TTextAlign::Trailing);
    l->SetText(kVersionText);
    return l;
}

TButton* NewButton(TwMenuSmsDravon* f, const char* name, TFmxObject* parent, const QString& text, double x, double y,
                   double w, double h)
{
    auto* b = new TButton(f);
    b->SetName(QString::fromLatin1(name));
    b->SetParent(parent);
    b->SetBounds(x, y, w, h);
    b->SetText(text);
    return b;
}

}  // namespace

void TwMenuSmsDravon::LoadDeclaration()
{
    SetCaption(QStringLiteral("wMenuSmsDravon"));
    SetClientWidth(349);
    SetClientHeight(479);

    LayoutLogin = new TLayout(this);
    LayoutLogin->SetName(QStringLiteral("LayoutLogin"));
    LayoutLogin->SetParent(this);
    LayoutLogin->SetAlign(TAlignLayout::Top);
    LayoutLogin->SetHeight(50);

    ButtonLogin = NewButton(this, "ButtonLogin", LayoutLogin, QStringLiteral("Login"), 8, 8, 89, 34);
    ButtonLogin->SetDefault(true);
    ButtonLogin->SetPressedFontColor(TAlphaColors::Tomato);
    ButtonLogin->OnClick = MethodEvent(this, &TwMenuSmsDravon::ButtonLoginClick);

    LabelVersiune1 = NewVersionLabel(this, "LabelVersiune1", LayoutLogin, 161, 8, 180, 23);

    LayoutMeniu = new TLayout(this);
    LayoutMeniu->SetName(QStringLiteral("LayoutMeniu"));
    LayoutMeniu->SetParent(this);
    LayoutMeniu->SetAlign(TAlignLayout::Client);

    ButtonNrTel = NewButton(this, "ButtonNrTel", LayoutMeniu, QStringLiteral("Numere de tefefon"), 8, 39, 113, 25);
    ButtonNrTel->SetPressedFontColor(TAlphaColors::Tomato);
    ButtonNrTel->OnClick = MethodEvent(this, &TwMenuSmsDravon::ButtonNrTelClick);

    LabelVersiune2 = NewVersionLabel(this, "LabelVersiune2", LayoutMeniu, 193, 8, 148, 23);

    LabelNumeFirma = new TLabel(this);
    LabelNumeFirma->SetName(QStringLiteral("LabelNumeFirma"));
    LabelNumeFirma->SetParent(LayoutMeniu);
    LabelNumeFirma->SetBounds(8, 8, 169, 23);
    LabelNumeFirma->SetBold(true);
    LabelNumeFirma->SetText(QStringLiteral("Nume firma"));

    ButtonLogSms = NewButton(this, "ButtonLogSms", LayoutMeniu, QStringLiteral("Log SMS-uri"), 8, 72, 113, 22);
    ButtonLogSms->OnClick = MethodEvent(this, &TwMenuSmsDravon::ButtonLogSmsClick);

    OnCreate = MethodEvent(this, &TwMenuSmsDravon::FormCreate);
}
