// The shell's navigation state: the selected section, the wide or narrow layout chosen from the
// width it is given, the bottom bar's marking, and the one update check after the first frame.
#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace scrubline {

class UpdateService;

class AppShellViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    // The section whose screen is shown: the selected one, Dashboard for an index out of range.
    Q_PROPERTY(int screenIndex READ screenIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY
                   availableWidthChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY wideChanged)
    Q_PROPERTY(int barIndex READ barIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    Q_PROPERTY(QVariantList barItems READ barItems CONSTANT)
    // Goes up whenever the shown screen must be created afresh (section or layout change).
    Q_PROPERTY(int screenGeneration READ screenGeneration NOTIFY screenGenerationChanged)
    Q_PROPERTY(bool updateCheckStarted READ updateCheckStarted NOTIFY updateCheckStartedChanged)

public:
    static constexpr qreal kWideBreakpoint = 840;
    static constexpr int kSectionCount = 9;
    // Bar item k stands for section kBarSections[k].
    static constexpr int kBarSections[5] = {0, 1, 2, 3, 8};

    explicit AppShellViewModel(QObject *parent = nullptr);
    ~AppShellViewModel() override;

    int selectedIndex() const { return m_selectedIndex; }
    int screenIndex() const;
    qreal availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(qreal width);
    bool wide() const { return m_wide; }
    int barIndex() const;
    QVariantList sections() const;
    QVariantList barItems() const;
    int screenGeneration() const { return m_screenGeneration; }
    bool updateCheckStarted() const { return m_updateService != nullptr || m_checkDone; }

    // Wide-layout rail: any of the nine sections.
    Q_INVOKABLE void select(int index);
    // Narrow-layout bar: item k of the five.
    Q_INVOKABLE void selectBarItem(int item);
    // The shell calls this on every frame until the check has started; it starts once.
    Q_INVOKABLE void firstFrameShown();

    static bool isWideWidth(qreal width);

signals:
    void selectedIndexChanged();
    void availableWidthChanged();
    void wideChanged();
    void screenGenerationChanged();
    void updateCheckStartedChanged();

private:
    class Context;

    std::unique_ptr<UpdateService> m_updateService;
    std::shared_ptr<Context> m_context;
    int m_selectedIndex = 0;
    qreal m_availableWidth = 0;
    bool m_wide = false;
    bool m_checkDone = false;
    int m_screenGeneration = 0;
};

} // namespace scrubline
