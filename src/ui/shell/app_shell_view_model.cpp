#include "app_shell_view_model.h"

#include <QPointer>
#include <QVariantMap>

#include <cmath>

#include "core/app_version.h"
#include "services/update_service.h"
#include "ui/app_context.h"
#include "ui/section_requests.h"
#include "ui/settings/update_dialog_view_model.h"

namespace scrubline {

namespace {

struct Section
{
    const char *label;
    const char *icon;
    // The bar draws inactive items outlined. Material Icons Regular has outline ligatures for
    // some icons only; the others use a look-alike outline glyph or, failing that, the filled
    // glyph knocked out (hollowed) by a smaller copy in the bar colour.
    const char *outlinedIcon;
    bool knockout;
};

constexpr Section kSections[AppShellViewModel::kSectionCount] = {
    {"Dashboard", "dashboard", "grid_view", false},
    {"Book", "book_online", "mobile_friendly", false},
    {"Clients", "people", "people_outline", false},
    {"Jobs", "work", "work_outline", false},
    {"Calendar", "calendar_month", "calendar_today", false},
    {"Cleaners", "cleaning_services", "cleaning_services", true},
    {"Properties", "home_work", "home_work", true},
    {"Invoices", "receipt_long", "receipt_long", true},
    {"Settings", "settings", "settings", true},
};

QVariantMap sectionMap(int index)
{
    const Section &s = kSections[index];
    return {{QStringLiteral("index"), index},
            {QStringLiteral("label"), QString::fromUtf8(s.label)},
            {QStringLiteral("icon"), QString::fromUtf8(s.icon)},
            {QStringLiteral("outlinedIcon"), QString::fromUtf8(s.outlinedIcon)},
            {QStringLiteral("knockout"), s.knockout}};
}

} // namespace

// Tells the update service whether the shell still exists, and shows its notice in the
// window's snack-bar queue.
class AppShellViewModel::Context final : public WindowUpdateContext
{
public:
    explicit Context(AppShellViewModel *shell) : m_shell(shell) {}
    bool isShown() const override { return !m_shell.isNull(); }

private:
    QPointer<AppShellViewModel> m_shell;
};

AppShellViewModel::AppShellViewModel(QObject *parent) : QObject(parent)
{
    // Pages over the shell may send the user to a section ("Back to Dashboard").
    connect(&SectionRequests::instance(), &SectionRequests::sectionRequested, this,
            &AppShellViewModel::select);
}

AppShellViewModel::~AppShellViewModel() = default;

int AppShellViewModel::screenIndex() const
{
    return m_selectedIndex >= 1 && m_selectedIndex < kSectionCount ? m_selectedIndex : 0;
}

bool AppShellViewModel::isWideWidth(qreal width)
{
    // NaN compares false, so an unknown width gives the narrow layout.
    return width >= kWideBreakpoint;
}

void AppShellViewModel::setAvailableWidth(qreal width)
{
    if (width == m_availableWidth)
        return;
    m_availableWidth = width;
    emit availableWidthChanged();
    const bool wide = isWideWidth(width);
    if (wide == m_wide)
        return;
    // The screen stays: snapping the window to half a screen must not throw away a booking
    // half filled in, a search or the chosen day. Only the navigation around it changes.
    m_wide = wide;
    emit wideChanged();
}

int AppShellViewModel::barIndex() const
{
    for (int k = 0; k < 5; ++k) {
        if (kBarSections[k] == m_selectedIndex)
            return k;
    }
    return 0;
}

QVariantList AppShellViewModel::sections() const
{
    QVariantList list;
    for (int i = 0; i < kSectionCount; ++i)
        list.append(sectionMap(i));
    return list;
}

QVariantList AppShellViewModel::barItems() const
{
    QVariantList list;
    for (int index : kBarSections)
        list.append(sectionMap(index));
    return list;
}

void AppShellViewModel::select(int index)
{
    // Choosing the section that is already shown keeps its screen and the user's entries.
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
    ++m_screenGeneration;
    emit screenGenerationChanged();
}

void AppShellViewModel::selectBarItem(int item)
{
    if (item < 0 || item >= 5)
        return;
    select(kBarSections[item]);
}

void AppShellViewModel::firstFrameShown()
{
    if (updateCheckStarted())
        return;
    m_checkDone = true;
    m_updateService = AppContext::instance()->makeUpdateService(kAppVersion);
    if (m_updateService) {
        m_context = std::make_shared<Context>(this);
        m_updateService->checkOnStartup(m_context);
    }
    emit updateCheckStartedChanged();
}

} // namespace scrubline
