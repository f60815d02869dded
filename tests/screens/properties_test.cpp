// The properties list and the add-property form: tile texts, icons, the client check, number
// reading, trimming and the state's default.
#include <QSignalSpy>

#include "screens_fixture.h"
#include "ui/app_context.h"
#include "ui/properties/properties_view_model.h"
#include "ui/lists/screen_texts.h"
#include "ui/properties/add_property_form.h"

namespace scrubline::testing {
namespace {

using Properties = ScreensFixture;

// A list the rows only look into (the clients, for their names) that fails to load leaves the
// rows shown, with a notice above them; the error panel is for the list itself.
TEST_F(Properties, ALookupListThatFailsIsANoticeNotAnErrorPanel)
{
    // The order matters here: the property is stored while the clients list can still be read, so
    // the view model has a row to keep showing once that list breaks.
    const Client ada = client("Ada", "Lovelace");
    store(ada, property(ada.id, "Lake House"));
    // A record with nothing but an id cannot be read as a client. It is put straight into storage,
    // behind the list's back, so the list learns of it only through the refresh.
    storage->put("clients", "broken", Json::parse(R"({"id": "broken"})"));
    container->clientList().refresh();
    PropertiesViewModel vm(*container);
    EXPECT_FALSE(vm.isEmpty());
    EXPECT_EQ(vm.errorText(), "");
    EXPECT_TRUE(vm.noticeText().startsWith("Client names could not be loaded: Could not read clients"))
        << vm.noticeText().toStdString();

    // The same damage in the view model's own source now fills errorText, which stayed empty while
    // only the lookup list was broken.
    storage->put("properties", "broken", Json::parse(R"({"id": "broken"})"));
    container->propertyList().refresh();
    EXPECT_TRUE(vm.errorText().startsWith("Could not read properties")) << vm.errorText().toStdString();
}

TEST_F(Properties, TileTexts)
{
    const Client ann = client("Ann", "Lee");
    const Client gone = client("Gone", "Away");
    Property sized = property(ann.id, "Lake House", PropertyType::vrbo);
    sized.squareFeet = 1800;
    const Property orphan = property(gone.id, "Old Shop", PropertyType::retail);
    // Rows come newest first, and the order here decides every index below: Old Shop, made and
    // stored last, is row 0 and Lake House is row 1.
    store(ann, gone, sized, orphan);
    erase("clients", gone.id); // a property whose client was deleted

    PropertiesViewModel vm(*container);
    const auto &m = vm.model();
    EXPECT_EQ(column(m, "name"), QStringList({"Old Shop", "Lake House"}));
    // A client id that finds nothing gives an empty line, not a placeholder or an id. An unset
    // size is left blank in the same way.
    EXPECT_EQ(column(m, "clientLine"), QStringList({"", "Client: Ann Lee"}));
    EXPECT_EQ(column(m, "sizeText"), QStringList({"", "1800 sqft"}));
    EXPECT_EQ(column(m, "iconName"), QStringList({"store", "villa"}));
    EXPECT_EQ(column(m, "address")[0], "1 Main St, Portland, ME 04101");
    EXPECT_EQ(column(m, "deleteMessage")[1],
              "Are you sure you want to delete \"Lake House\"? This cannot be undone.");

    // The owner's line follows the clients list without the property changing.
    container->clientList().remove(ann.id);
    // Ann's property is still there, so both rows remain; only the text looked up through the
    // client is gone.
    EXPECT_EQ(column(m, "clientLine"), QStringList({"", ""}));
}

TEST_F(Properties, EveryTypeHasItsIconAndTheTwoRentalsShareOne)
{
    // The loop walks this table and not the enum, so a new property type goes unchecked until it
    // gets a row here.
    const std::pair<PropertyType, const char *> table[] = {
        {PropertyType::house, "house"},         {PropertyType::apartment, "apartment"},
        {PropertyType::condo, "domain"},        {PropertyType::townhouse, "holiday_village"},
        {PropertyType::office, "business"},     {PropertyType::retail, "store"},
        {PropertyType::warehouse, "warehouse"}, {PropertyType::restaurant, "restaurant"},
        {PropertyType::medicalFacility, "local_hospital"},
        {PropertyType::airbnb, "villa"},        {PropertyType::vrbo, "villa"}};
    for (const auto &[type, icon] : table)
        EXPECT_EQ(screens::propertyIcon(type), icon) << enumName(type);
}

TEST_F(Properties, AddingNeedsAClientFirst)
{
    PropertiesViewModel vm(*container);
    // The snack bar is reached through the application-wide context, so a message may be left over
    // from elsewhere. Dismissing it first makes sure the text read below comes from requestAdd().
    SnackBarQueue *snack = AppContext::instance()->snackBar();
    snack->dismiss();
    EXPECT_FALSE(vm.requestAdd());
    EXPECT_EQ(snack->text(), "Add a client first");
    EXPECT_EQ(snack->currentDurationMs(), 4000);
    snack->dismiss();

    const Client bob = client("Bob", "Stone");
    const Client ann = client("Ann", "Lee"); // the newest comes first
    store(bob, ann);
    EXPECT_TRUE(vm.requestAdd());
    // Each choice pairs the name to show with the client's id, which is what a saved property ends
    // up holding as its clientId.
    const QVariantList choices = vm.clientChoices();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0].toMap().value("text").toString(), "Ann Lee");
    EXPECT_EQ(choices[0].toMap().value("value").toString(), QString::fromStdString(ann.id));
}

TEST_F(Properties, FormChecksAndNumberReading)
{
    const Client ann = client("Ann", "Lee");
    store(ann);
    PropertiesViewModel vm(*container);
    // The form and the view model share one container, so a property saved by the form shows up in
    // vm without a refresh here.
    AddPropertyForm form(container.get());
    form.setClients(vm.clientChoices());

    // Opened with no client chosen: "Save" asks for one; a text of blanks is empty.
    form.setInputs(" ", "", "Portland", "ME", "  ");
    EXPECT_FALSE(form.save());
    // Errors are read in the order client, name, address, city, ZIP. Only the city was filled in,
    // so it alone has no message, and one save reports all the missing fields at once.
    EXPECT_EQ(QStringList({form.clientError(), form.nameError(), form.addressError(),
                           form.cityError(), form.zipError()}),
              QStringList({"Required", "Required", "Required", "", "Required"}));
    EXPECT_EQ(vm.model().rowCount(), 0);

    // Numbers: empty is none; anything else must be a number of its kind, 0 or more.
    const QString whole = "Must be a whole number", number = "Must be a number",
                  negative = "Must be 0 or more";
    // Rows that expect errors leave out the last three values. These stay empty and are not
    // compared, because the loop moves on after a refused save.
    struct Case
    {
        const char *sqft, *beds, *baths;
        QStringList errors; // square feet, bedrooms, bathrooms; all empty: saved
        std::optional<std::int64_t> squareFeet, bedrooms;
        std::optional<double> bathrooms;
    };
    // Each field is judged by itself: "2.5" is wrong for bedrooms but fine for bathrooms. Whole
    // numbers allow a plus sign but no comma, fraction or exponent, so "9e2" is refused although
    // it equals 900. "-1" is a well-formed number and so gets the range message instead.
    const Case cases[] = {
        {"1800", "3", "2.5", {"", "", ""}, 1800, 3, 2.5},
        {" 1800 ", " 2 ", " 1 ", {"", "", ""}, 1800, 2, 1.0},
        {"", "  ", "", {"", "", ""}, std::nullopt, std::nullopt, std::nullopt},
        {"+900", "0", ".5", {"", "", ""}, 900, 0, 0.5},
        {"1,800", "2.5", "two", {whole, whole, number}},
        {"1800.5", "3x", "nan", {whole, whole, number}},
        {"-1", "-2", "-0.5", {negative, negative, negative}},
        {"9e2", "1", "-1", {whole, "", negative}},
    };
    // Index 0 is Ann, the only choice. With no client chosen every save would be refused, even for
    // rows with good numbers.
    form.setClientIndex(0);
    for (const Case &c : cases) {
        const int before = vm.model().rowCount();
        // The text fields carry outer blanks that must be gone from the stored record. The 3 is
        // the property type's index, counted from house as 0, which gives townhouse.
        form.setInputs("  Home ", " 1 Main ", " Portland ", " ME ", " 04101 ", 3, c.sqft, c.beds,
                       c.baths);
        clock.advance(1000000); // the new property is the newest
        const bool ok = form.save();
        EXPECT_EQ(QStringList({form.squareFeetError(), form.bedroomsError(), form.bathroomsError()}),
                  c.errors)
            << c.sqft << "|" << c.beds << "|" << c.baths;
        // The other fields are valid in every round, so the save must succeed exactly when all
        // three number errors are empty.
        EXPECT_EQ(ok, c.errors.join("").isEmpty());
        if (!ok) {
            EXPECT_EQ(vm.model().rowCount(), before); // refused, nothing stored
            continue;
        }
        // Newest first puts the property just saved at the front; this relies on the clock step
        // made before the save.
        const Property &p = *container->propertyList().list()[0];
        EXPECT_EQ(p.squareFeet, c.squareFeet) << c.sqft;
        EXPECT_EQ(p.bedrooms, c.bedrooms) << c.beds;
        EXPECT_EQ(p.bathrooms, c.bathrooms) << c.baths;
        EXPECT_EQ(p.clientId, ann.id);
        EXPECT_EQ(p.name, "Home");
        EXPECT_EQ(p.fullAddress(), "1 Main, Portland, ME 04101");
        EXPECT_EQ(p.propertyType, PropertyType::townhouse);
    }
    // Four of the eight cases were saved, so from the newest the sizes read 900, none, 1800, 1800.
    // Row 0 is the "+900" case, row 1 the blank one and the last row the first case.
    EXPECT_EQ(column(vm.model(), "sizeText")[0], "900 sqft");
    EXPECT_EQ(column(vm.model(), "sizeText")[1], "");
    EXPECT_EQ(column(vm.model(), "sizeText").last(), "1800 sqft");
}

TEST_F(Properties, StateStartsAsMEAndMayBeCleared)
{
    const Client ann = client("Ann", "Lee");
    store(ann);
    PropertiesViewModel vm(*container);
    AddPropertyForm form(container.get());
    form.setClients(vm.clientChoices());
    form.setClientIndex(0);
    EXPECT_EQ(form.property("state").toString(), "ME");
    EXPECT_EQ(form.property("propertyType").toInt(), 0); // house
    EXPECT_EQ(form.propertyTypeOptions().size(), 11);

    // Fields are set by property name here, so the compiler does not catch a misspelt name; it
    // would show up only as a failed save or a wrong value.
    form.setProperty("name", "Flat");
    form.setProperty("address", "2 Elm");
    form.setProperty("city", "Bath");
    form.setProperty("zipCode", "04530");
    ASSERT_TRUE(form.save());
    EXPECT_EQ(container->propertyList().list()[0]->state, "ME");

    // The form keeps its fields after a save, so emptying the state is the only change needed for
    // a second, otherwise equal property.
    form.setProperty("state", "");
    clock.advance(1000000);
    ASSERT_TRUE(form.save());
    const Property &p = *container->propertyList().list()[0];
    EXPECT_EQ(p.state, "");
    // The separators around the state stay when it is empty: ", " after the city, then nothing,
    // then the blank before the ZIP.
    EXPECT_EQ(p.fullAddress(), "2 Elm, Bath,  04530"); // two blanks before the ZIP
    EXPECT_EQ(p.propertyType, PropertyType::house);
}

TEST_F(Properties, DeleteRemovesOneRowAndLeavesJobs)
{
    const Client ann = client("Ann", "Lee");
    const Property a = property(ann.id, "A"), b = property(ann.id, "B");
    store(ann, a, b, job(ann.id, a.id, JobStatus::scheduled));
    PropertiesViewModel vm(*container);
    // The spies are attached once the rows are loaded, so they count only what the deletion sends.
    QSignalSpy removed(vm.properties(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(vm.properties(), &QAbstractItemModel::modelReset);
    vm.removeProperty(QString::fromStdString(a.id));
    EXPECT_EQ(column(vm.model(), "name"), QStringList({"B"}));
    // One removal and no reset lets a view keep its scroll position and the items of the rows that
    // stay.
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(resets.size(), 0);
    // The job still holds the deleted property's id, so code that reads jobs must cope with a
    // propertyId that finds nothing.
    EXPECT_EQ(container->jobList().list()[0]->propertyId, a.id);
}

} // namespace
} // namespace scrubline::testing
