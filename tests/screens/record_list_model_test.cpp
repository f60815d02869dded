// The row-level list model: every change sequence ends in the target rows, and the signals it
// sends describe the change consistently (checked by QAbstractItemModelTester).
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <random>

#include "models/models.h"
#include "ui/lists/record_list_model.h"

namespace scrubline {
namespace {

// Ids are distinct and records are const, so a test changes a record by putting a new object under
// the same id. Lists made from one base share its objects.
std::vector<Ref<Client>> makeBase(int n)
{
    std::vector<Ref<Client>> base;
    for (int i = 0; i < n; ++i) {
        Client c;
        c.id = "id-" + std::to_string(i);
        c.firstName = "c" + std::to_string(i);
        base.push_back(std::make_shared<const Client>(c));
    }
    return base;
}

// The order of the role names must match the numbers in the function: "clientId" is Qt::UserRole +
// 1 and "firstName" is Qt::UserRole + 2.
RecordListModel<Client> *makeModel(QObject *parent)
{
    return new RecordListModel<Client>(
        {"clientId", "firstName"},
        [](const Client &c, int role) -> QVariant {
            if (role == Qt::UserRole + 1)
                return QString::fromStdString(c.id);
            if (role == Qt::UserRole + 2)
                return QString::fromStdString(c.firstName);
            // The model tester also asks for standard roles such as alignment and check state, and
            // an invalid value is an accepted answer there.
            return {};
        },
        parent);
}

QStringList ids(const QAbstractItemModel &m)
{
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i)
        out << m.data(m.index(i, 0), Qt::UserRole + 1).toString();
    return out;
}

QStringList ids(const std::vector<Ref<Client>> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << QString::fromStdString(r->id);
    return out;
}

TEST(RecordListModel, RandomChangesEndInTheTargetWithConsistentSignals)
{
    // Declared first so that it is destroyed last: the tester and the spy both watch the model and
    // must go before it does.
    QObject owner;
    auto *model = makeModel(&owner);
    // In fatal mode a signal that does not fit the rows ends the run at once, at the step that
    // sent it.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy counts(model, &RecordListModelBase::countChanged);

    auto base = makeBase(300);
    // The fixed seed gives the same sequence on each run, so a failing step number can be reached
    // again.
    std::mt19937 rng(7);
    for (int step = 0; step < 400; ++step) {
        std::vector<Ref<Client>> target;
        // Mode 0 is a plain subset, 1 adds a changed record, 2 a reorder and 3 an empty list. The
        // step after mode 3 therefore fills the model from nothing.
        const int mode = step % 4;
        // Drawn anew for each step, so the sizes vary widely: 0.02 keeps about 6 of the 300
        // records, 0.9 about 270.
        const double keep = std::uniform_real_distribution<>(0, 1)(rng);
        for (const auto &c : base)
            if (std::uniform_real_distribution<>(0, 1)(rng) < keep)
                target.push_back(c);
        if (mode == 1 && !target.empty()) {
            // A changed copy of one record under the same id.
            auto &r = target[rng() % target.size()];
            Client copy = *r;
            copy.firstName += "'";
            // Only the target's entry is replaced. The base keeps the original, so a later step
            // can also bring the unchanged record back.
            r = std::make_shared<const Client>(copy);
        } else if (mode == 2 && target.size() > 2) {
            std::swap(target.front(), target.back()); // a reorder
        } else if (mode == 3) {
            target.clear();
        }
        const int before = model->rowCount();
        const QStringList expected = ids(target);
        // Comparing by address catches what ids cannot: a model that ignored the changed copy
        // would still show the right id. Both expectations are taken before the call because the
        // target may be cleared after it.
        std::vector<const Client *> objects;
        for (const auto &r : target)
            objects.push_back(r.get());
        // Steps of three against modes of four: within twelve steps each mode is given in both
        // ways.
        if (step % 3 == 0) {
            // Given as the elements of a list that goes away after the call: the model keeps
            // what it shows (a changed copy has no other owner).
            std::vector<const Ref<Client> *> elements;
            for (const auto &r : target)
                elements.push_back(&r);
            model->setRowsFrom(elements);
            target.clear();
        } else {
            model->setRows(target);
        }
        ASSERT_EQ(ids(*model), expected) << "step " << step;
        for (std::size_t i = 0; i < objects.size(); ++i)
            ASSERT_EQ(model->at(static_cast<int>(i)), objects[i]);
        // One direction only: a changed count must be announced, while an announcement without a
        // change is let pass.
        if (before != model->rowCount())
            ASSERT_FALSE(counts.isEmpty());
        counts.clear();
    }
}

TEST(RecordListModel, SmallChangesAreRowOperations)
{
    QObject owner;
    auto *model = makeModel(&owner);
    auto base = makeBase(10);
    // The first fill happens before the spies exist, so its signals are not counted.
    model->setRows(base);

    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    auto next = base;
    next.erase(next.begin() + 3, next.begin() + 5); // rows 3-4
    // With rows 3 and 4 gone, index 6 holds the record that was at 8. The change is expected at
    // row 6, its place after the removal.
    Client copy = *next[6];
    copy.firstName = "changed";
    next[6] = std::make_shared<const Client>(copy);
    model->setRows(next);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 3);
    EXPECT_EQ(removed[0][2].toInt(), 4);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 6);

    // This call also restores the changed record. The reset count below covers both calls, there
    // and back.
    model->setRows(base); // back: one insertion of two rows
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 3);
    EXPECT_EQ(inserted[0][2].toInt(), 4);
    EXPECT_EQ(resets.size(), 0);

    // Reordered rows cannot be told as removals and insertions in place: a reset.
    auto reordered = base;
    std::reverse(reordered.begin(), reordered.end());
    model->setRows(reordered);
    EXPECT_EQ(resets.size(), 1);
}

} // namespace
} // namespace scrubline
