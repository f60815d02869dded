/*
 * Asks an HTTP endpoint whether a newer version exists and turns the reply into an UpdateInfo or
 * nothing. A check goes from requestUrl through one GET in checkForUpdate to decodeUpdateBody and
 * parseUpdateAnswer, and the outcome reaches the caller later from the event loop. checkOnStartup
 * and checkAndPrompt wrap that same check and differ in what they show and report. A failed check
 * gives the same nullopt as "no update". The checker has to stay alive until the answer arrives,
 * because destroying it drops the callback.
 */
#include "update_checker.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "core/storage/storage_service.h"
#include "core/storage/untrusted_input.h"

namespace scrubline {

namespace {

constexpr const char *kEndpointPath = "/wp-json/quillfen/v1/updates";
constexpr const char *kProduct = "scrubline";
constexpr const char *kPlatform = "windows";

enum class Charset { Utf8, Ascii, Latin1 };

// An explicit charset parameter wins; without one the media type decides. For example, Text/HTML;
// Charset="UTF-8" loses its quotes and its case and gives Utf8, while a bare text/html gives
// Latin1.
Charset charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mediaType = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        charset = param.mid(eq + 1).trimmed().toLower();
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        break;
    }
    // Also reached for charset="", which is empty once its quotes are gone.
    if (charset.isEmpty())
        return mediaType == "application/json" ? Charset::Utf8 : Charset::Latin1;
    if (charset == "utf-8" || charset == "utf8")
        return Charset::Utf8;
    if (charset == "us-ascii" || charset == "ascii")
        return Charset::Ascii;
    // ISO 8859-1 by name, and every charset this check does not know.
    return Charset::Latin1;
}

// Absent and null both give an empty text; only a wrong type clears ok. Nothing here sets ok back
// to true, so a caller can pass one flag through several calls and test it once at the end.
std::string memberText(const nlohmann::json &object, const char *name, bool &ok)
{
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string()) {
        ok = false;
        return {};
    }
    return it->get<std::string>();
}

} // namespace

bool isSafeDownloadAddress(const std::string &address)
{
    const QString text = QString::fromStdString(address);
    if (text.isEmpty())
        return false;
    // QUrl would quietly turn "\\host\share" into something else; a backslash or a control
    // character has no place in an address we hand to the browser.
    for (QChar c : text) {
        if (c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSpace())
            return false;
    }
    const QUrl url(text, QUrl::StrictMode);
    // QUrl lower-cases the scheme, so HTTPS passes too. The host needs its own test because an
    // address can have the right scheme and still name no host.
    return url.isValid() && !url.isRelative() && url.scheme() == QLatin1String("https") &&
           !url.host().isEmpty();
}

bool openDownload(const std::string &address, const UrlOpener &opener)
{
    // Calling an empty std::function throws, so a missing opener is ruled out first and reported
    // like a refused address.
    if (!opener || !isSafeDownloadAddress(address))
        return false;
    return opener(address);
}

std::optional<std::string> decodeUpdateBody(const QByteArray &contentType, const QByteArray &body)
{
    switch (charsetOf(contentType)) {
    case Charset::Utf8: {
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The conversion to QString is what runs the decoder, so hasError() has an answer only
        // after this line. Holding the result in an auto variable would postpone the decoding past
        // that test.
        const QString text = decoder.decode(body);
        if (decoder.hasError())
            return std::nullopt;
        return text.toStdString();
    }
    case Charset::Ascii:
        for (char byte : body) {
            // Where char is signed, byte 0xE9 would compare as -23 and pass as ASCII without the
            // cast.
            if (static_cast<unsigned char>(byte) >= 0x80)
                return std::nullopt;
        }
        return body.toStdString();
    case Charset::Latin1:
        break;
    }
    // Each byte value maps to one Latin-1 character, so this branch cannot fail: 0xE9 becomes
    // U+00E9 and leaves as the UTF-8 bytes C3 A9.
    return QString::fromLatin1(body).toStdString();
}

std::optional<UpdateInfo> parseUpdateAnswer(const std::string &text)
{
    if (jsonNesting(text) > kMaxJsonDepth)
        return std::nullopt; // no answer of ours is that deep; copying it could overflow the stack
    // With exceptions switched off, broken JSON comes back as a discarded value, which the next
    // test rejects along with arrays and bare values.
    const nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
        return std::nullopt;
    const auto available = answer.find("update_available");
    if (available == answer.end() || available->is_null())
        return std::nullopt;
    // The string "true" is not a yes: the endpoint broke its contract.
    if (!available->is_boolean() || !available->get<bool>())
        return std::nullopt;
    // One flag serves all four texts. {"update_available": true, "latest_version": "2.0"} gives an
    // UpdateInfo with empty address and notes, whereas "latest_version": 2 rejects the whole
    // answer.
    bool ok = true;
    UpdateInfo info;
    info.latestVersion = memberText(answer, "latest_version", ok);
    info.downloadUrl = memberText(answer, "download_url", ok);
    info.releaseNotes = memberText(answer, "release_notes", ok);
    // Never shown, but a wrongly typed date means the rest cannot be trusted either.
    memberText(answer, "release_date", ok);
    if (!ok)
        return std::nullopt;
    return info;
}

bool updateAutoCheck(const StorageService &storage)
{
    const std::optional<std::string> value = storage.getSetting(kUpdateAutoCheckKey);
    // The comparison is exact, so a stored "True" or "1" switches the check off.
    return !value || *value == "true";
}

void setUpdateAutoCheck(StorageService &storage, bool on)
{
    storage.setSetting(kUpdateAutoCheckKey, on ? "true" : "false");
}

UpdateChecker::UpdateChecker(std::string currentVersion, std::string baseUrl, Options options)
    : UpdateService(std::move(currentVersion)), m_baseUrl(std::move(baseUrl)),
      m_options(std::move(options)), m_network(std::make_unique<QNetworkAccessManager>())
{}

UpdateChecker::~UpdateChecker()
{
    // Replies still running die with the manager; none of them may report to a caller that is
    // going away with us.
    const auto replies = m_network->findChildren<QNetworkReply *>();
    // findChildren searches recursively, which is needed because checkForUpdate moves its reply
    // from the manager to a request object.
    for (QNetworkReply *reply : replies)
        reply->disconnect();
}

std::string UpdateChecker::requestUrl() const
{
    // Version 1.2.0 gives a path ending in
    // /updates/scrubline?current_version=1.2.0&platform=windows. The version goes in as it stands,
    // so it must already be fit for a URL query.
    return m_baseUrl + kEndpointPath + "/" + kProduct + "?current_version=" + currentVersion() +
           "&platform=" + kPlatform;
}

void UpdateChecker::checkForUpdate(std::function<void(std::optional<UpdateInfo>)> done)
{
    // One request's life: its reply and its timer hang under this object, which the manager
    // owns, so all of it goes when the checker goes.
    auto *request = new QObject(m_network.get());
    QPointer<QNetworkAccessManager> network = m_network.get();
    struct State
    {
        QByteArray body;
        bool finished = false;
    };
    // Shared because finish and the handlers below are copied into several connections and must
    // see the same body and the same finished flag.
    auto state = std::make_shared<State>();
    ++m_counts->started;

    // The single way out of a check. Pass the reply while it may still be running, so that it is
    // aborted, and nullptr when there is nothing to stop.
    auto finish = [request, network, state, done,
                   counts = m_counts](std::optional<UpdateInfo> result, QNetworkReply *running) {
        // The deadline can still fire after the reply has ended, since the timer lives until the
        // deferred delete; only the first outcome counts.
        if (state->finished)
            return;
        state->finished = true;
        if (running) {
            // Disconnect before abort(): aborting emits finished, which would otherwise enter the
            // handler below again.
            running->disconnect(request);
            running->abort();
        }
        // Deferred because finish can run inside a signal of the reply or the timer, both children
        // of request.
        request->deleteLater();
        // Later, from the event loop: the caller may release the checker in done.
        QTimer::singleShot(0, network.data(), [done, result, counts] {
            // done may destroy the checker, so the counter is reached through the captured shared
            // pointer rather than through this. Counting afterwards means a waiting test sees the
            // check as finished only once done has returned.
            done(result);
            ++counts->finished;
        });
    };

    const QUrl url(QString::fromStdString(requestUrl()), QUrl::StrictMode);
    if (!url.isValid()) {
        finish(std::nullopt, nullptr);
        return;
    }
    QNetworkRequest get(url);
    // Never from https down to http.
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *running = m_network->get(get);
    running->setParent(request);
    const qint64 maxBody = m_options.maxBodyBytes;

    auto *deadline = new QTimer(request);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, request,
                     [finish, running] { finish(std::nullopt, running); });
    // Arriving data does not restart this timer, so a reply that trickles in is still cut off.
    deadline->start(m_options.timeout);

    auto tooLong = [state, running, maxBody] {
        const QVariant declared = running->header(QNetworkRequest::ContentLengthHeader);
        // A body of exactly maxBody bytes passes: with the default of 1 << 20, 1048576 is accepted
        // and 1048577 is not. The declared length lets an oversized answer be dropped at its first
        // bytes.
        return state->body.size() > maxBody ||
               (declared.isValid() && declared.toLongLong() > maxBody);
    };
    QObject::connect(running, &QNetworkReply::readyRead, request,
                     [finish, state, running, tooLong] {
                         state->body += running->readAll();
                         if (tooLong())
                             finish(std::nullopt, running);
                     });
    QObject::connect(running, &QNetworkReply::finished, request, [finish, state, running, tooLong] {
        // readAll() empties the reply's buffer, so this adds only what the readyRead handler has
        // not already taken.
        state->body += running->readAll();
        // Without an HTTP status the attribute converts to 0, which fails the comparison with 200.
        const int status = running->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (running->error() != QNetworkReply::NoError || status != 200 || tooLong()) {
            finish(std::nullopt, nullptr);
            return;
        }
        const std::optional<std::string> text =
            decodeUpdateBody(running->rawHeader("Content-Type"), state->body);
        finish(text ? parseUpdateAnswer(*text) : std::nullopt, nullptr);
    });
}

void UpdateChecker::checkOnStartup(std::weak_ptr<UpdateContext> context)
{
    if (m_options.startupCheckEnabled && !m_options.startupCheckEnabled())
        return;
    // The opener is copied into the callback, and the context is locked only once the answer is
    // in, so waiting does not keep a closed screen alive.
    checkForUpdate([context, opener = m_options.opener](std::optional<UpdateInfo> info) {
        if (!info)
            return;
        const std::shared_ptr<UpdateContext> shown = context.lock();
        if (!shown || !shown->isShown())
            return;
        shown->showPersistentNotice(
            "Update available: v" + info->latestVersion, "Download",
            [opener, address = info->downloadUrl] { openDownload(address, opener); });
    });
}

void UpdateChecker::checkAndPrompt(std::weak_ptr<UpdateContext> context,
                                   std::function<void(bool)> done)
{
    checkForUpdate([context, done, opener = m_options.opener,
                    version = currentVersion()](std::optional<UpdateInfo> info) {
        const std::shared_ptr<UpdateContext> shown = context.lock();
        if (!info || !shown || !shown->isShown()) {
            done(false);
            return;
        }
        const std::string address = info->downloadUrl;
        // done learns whether the dialog opened, not whether the user chose to download; that
        // choice runs the opener later.
        done(shown->showUpdateDialog(*info, version,
                                     [opener, address] { openDownload(address, opener); }));
    });
}

} // namespace scrubline
