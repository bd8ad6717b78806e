#pragma once
#include <QDialog>

class QPushButton;
class TFraConfig;

// "Parámetros predeterminados": the acquisition settings frame on its
// thresholds page (analysis parameters) or its programming page (recorder).
class TFormConfig : public QDialog {
    Q_OBJECT
public:
    enum class Page { Values, Load };
    TFormConfig(QWidget* parent, Page page);

    TFraConfig* FraConfig1;
    QPushButton *btGrabar, *btCancelar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void grabar();
    Page page_;
};
