// How the logs show bodies, addresses and values: secrets and personal data
// masked, the rest as compact JSON (members of an object in name order),
// non-JSON never shown in the exchange log.

#include <masking/SecretMasking.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using vesk::masking::excerpt;
using vesk::masking::maskedValue;
using vesk::masking::maskSecrets;
using vesk::masking::maskUrl;

struct MaskRow {
    const char* name;
    QByteArray body;
    std::string shown;
};

// Rows are shown by name in test output.
void PrintTo(const MaskRow& row, std::ostream* out) {
    *out << row.name;
}

class SecretMaskingTest : public testing::TestWithParam<MaskRow> {};

TEST_P(SecretMaskingTest, ShowsTheBodyWithItsSecretsMasked) {
    EXPECT_EQ(maskSecrets(GetParam().body).toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, SecretMaskingTest,
    testing::Values(
        MaskRow{"NothingSecret", R"({"amount":5,"name":"Ann","ok":true,"none":null})",
                R"({"amount":5,"name":"Ann","none":null,"ok":true})"},
        MaskRow{"PinTokenAndHashHidden", R"({"pinCode":"1234","token":"abc","hash":"h0h0"})",
                R"({"hash":"***","pinCode":"***","token":"***"})"},
        MaskRow{"EveryCardKeyKeepsLastFour",
                R"({"card":"1234567812345678","cardNumber":"4000001234567899",)"
                R"("cardPan":"5555444433332222","discCardId":"7777000011119999",)"
                R"("discountCard":"99001122","presentCard":"ABCDE"})",
                R"({"card":"***5678","cardNumber":"***7899","cardPan":"***2222",)"
                R"("discCardId":"***9999","discountCard":"***1122","presentCard":"***BCDE"})"},
        MaskRow{"CardOfFourCharactersOrFewerFullyHidden",
                R"({"card":"1234","cardPan":"12","discCardId":"","presentCard":"12345"})",
                R"({"card":"***","cardPan":"***","discCardId":"***","presentCard":"***2345"})"},
        MaskRow{"NumbersMaskedAsTheirText",
                R"({"pinCode":1234,"card":1234567812345678,"discountCard":987,"amount":12.5})",
                R"({"amount":12.5,"card":"***5678","discountCard":"***","pinCode":"***"})"},
        MaskRow{"FractionalCardNumberMaskedAsItsText", R"({"cardNumber":123456.75})",
                R"({"cardNumber":"***6.75"})"},
        MaskRow{"NestedObjects",
                R"({"client":{"card":"1234567812345678","name":"Ann",)"
                R"("auth":{"token":"t0k3n","user":"ann"}},"sum":3})",
                R"({"client":{"auth":{"token":"***","user":"ann"},"card":"***5678","name":"Ann"},)"
                R"("sum":3})"},
        MaskRow{"ArrayOfObjectsAtTheTop",
                R"([{"pinCode":"0000"},{"cardNumber":"4000001234567899"},7,"free text"])",
                R"([{"pinCode":"***"},{"cardNumber":"***7899"},7,"free text"])"},
        MaskRow{"ArraysInsideObjects",
                R"({"items":[{"discCardId":"1111222233334444","qty":2},{"hash":"x"}],)"
                R"("tags":["a","b"]})",
                R"({"items":[{"discCardId":"***4444","qty":2},{"hash":"***"}],"tags":["a","b"]})"},
        MaskRow{"ArrayUnderACardKeyHasEachElementMasked",
                R"({"card":["1234567812345678","98765",4321,true]})",
                R"({"card":["***5678","***8765","***","***"]})"},
        MaskRow{"ObjectUnderACardKeyHasEachValueMasked",
                R"({"presentCard":{"number":"2775000000011","kind":7}})",
                R"({"presentCard":{"kind":"***","number":"***0011"}})"},
        MaskRow{"WholeValueUnderAHiddenKeyWhateverItsType",
                R"({"token":{"pinCode":"1111","kind":"bearer"},"hash":["a","b"],)"
                R"("pinCode":null,"password":false})",
                R"({"hash":"***","password":"***","pinCode":"***","token":"***"})"},
        MaskRow{"KeysMatchInAnyLetterCase",
                R"({"PinCode":"1234","TOKEN":"t","CardNumber":"4000001234567899",)"
                R"("BoutiqueCardId":"7700112233"})",
                R"({"BoutiqueCardId":"***2233","CardNumber":"***7899","PinCode":"***",)"
                R"("TOKEN":"***"})"},
        MaskRow{"HoldersPersonalDataMasked",
                R"({"fio":"Anna Petrova","clientFIO":"Anna Petrova","phone":"+79001234567",)"
                R"("email":"anna@example.org","birthDate":"1990-01-31","lastName":"Petrova"})",
                R"({"birthDate":"***","clientFIO":"***","email":"***","fio":"***",)"
                R"("lastName":"***","phone":"***"})"},
        MaskRow{"CardOfEveryService",
                R"({"discCardId":"2775000000011","boutiqueCardId":"2775000000028",)"
                R"("discountCard":"2775000000035","presentCard":"2775000000042"})",
                R"({"boutiqueCardId":"***0028","discCardId":"***0011",)"
                R"("discountCard":"***0035","presentCard":"***0042"})"},
        MaskRow{"SimilarKeysAreNotSecrets",
                R"({"cardholder":"Ann Lee","pin":"1234","cardType":"GOLD","cards":"12345678",)"
                R"("correctPin":1,"tokenCorrectness":1})",
                R"({"cardType":"GOLD","cardholder":"Ann Lee","cards":"12345678","correctPin":1,)"
                R"("pin":"1234","tokenCorrectness":1})"},
        MaskRow{"CardLastFourCountsCharactersNotBytes", R"({"card":"№ 12345678 ÿé€€"})",
                R"({"card":"***ÿé€€"})"},
        MaskRow{"SpacesAroundJsonAreDropped", " \n{ \"token\" : \"abc\" }\n", R"({"token":"***"})"},
        MaskRow{"EmptyObject", "{}", "{}"}, MaskRow{"EmptyArray", "[]", "[]"},
        MaskRow{"EmptyBody", "", "<empty>"},
        MaskRow{"PlainText", "pinCode=1234", "<12 bytes, not JSON>"},
        MaskRow{"CutJson", R"({"pinCode":"12)", "<14 bytes, not JSON>"},
        MaskRow{"JsonString", R"("1234567812345678")", "<18 bytes, not JSON>"},
        MaskRow{"JsonNumber", "1234", "<4 bytes, not JSON>"},
        MaskRow{"Whitespace", "  \n", "<3 bytes, not JSON>"},
        MaskRow{"BinaryBytes", QByteArray("\x00\x01\xff", 3), "<3 bytes, not JSON>"}),
    [](const testing::TestParamInfo<MaskRow>& info) { return std::string(info.param.name); });

struct UrlRow {
    const char* name;
    const char* url;
    std::string shown;
};

// Rows are shown by name in test output.
void PrintTo(const UrlRow& row, std::ostream* out) {
    *out << row.name;
}

class UrlMaskingTest : public testing::TestWithParam<UrlRow> {};

TEST_P(UrlMaskingTest, ShowsTheAddressWithoutItsSecrets) {
    EXPECT_EQ(maskUrl(QUrl(QString::fromUtf8(GetParam().url))).toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlMaskingTest,
    testing::Values(UrlRow{"Plain", "http://127.0.0.1:8080/api/v1/pay",
                           "http://127.0.0.1:8080/api/v1/pay"},
                    UrlRow{"UserAndPasswordDropped", "https://cashier:s3cr3t@127.0.0.1/pay",
                           "https://127.0.0.1/pay"},
                    UrlRow{"QueryWithoutSecretsKept", "http://127.0.0.1/find?n=2&name=Ann",
                           "http://127.0.0.1/find?n=2&name=Ann"},
                    UrlRow{"SecretQueryValuesMasked",
                           "http://127.0.0.1/find?token=abc&card=1234567812345678&n=2&pinCode=1",
                           "http://127.0.0.1/find?token=***&card=***5678&n=2&pinCode=***"}),
    [](const testing::TestParamInfo<UrlRow>& info) { return std::string(info.param.name); });

struct ValueRow {
    const char* name;
    const char* key;
    QVariant value;
    std::string shown;
};

void PrintTo(const ValueRow& row, std::ostream* out) {
    *out << row.name;
}

class MaskedValueTest : public testing::TestWithParam<ValueRow> {};

TEST_P(MaskedValueTest, ShowsAMembersValueAsADiagnosticDoes) {
    const ValueRow& row = GetParam();
    EXPECT_EQ(maskedValue(QString::fromUtf8(row.key), row.value).toStdString(), row.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Values, MaskedValueTest,
    testing::Values(
        ValueRow{"Text", "barcodeType", QStringLiteral("EAN"), "\"EAN\""},
        ValueRow{"Integer", "properties", qlonglong(2147483648), "2147483648"},
        ValueRow{"Fraction", "qty", 2.5, "2.5"}, ValueRow{"Null", "name", QVariant(), "null"},
        ValueRow{"Boolean", "ok", true, "true"},
        ValueRow{"Object", "lines", QVariantMap{{"a", 1}}, R"({"a":1})"},
        ValueRow{"List", "publicities", QVariantList{1, "x"}, R"([1,"x"])"},
        ValueRow{"Card", "DiscCardId", QStringLiteral("2775000000011"), "\"***0011\""},
        ValueRow{"CardInAList", "discCardId", QVariantList{QStringLiteral("2775000000011")},
                 R"(["***0011"])"},
        ValueRow{"TokenObject", "token", QVariantMap{{"secret", "T-998877"}}, "\"***\""},
        ValueRow{"PersonalName", "clientFIO", QStringLiteral("Anna Petrova"), "\"***\""},
        ValueRow{"LongTextIsCut", "name", QString(100, QLatin1Char('a')),
                 "\"" + std::string(79, 'a') + "…"}),
    [](const testing::TestParamInfo<ValueRow>& info) { return std::string(info.param.name); });

struct ExcerptRow {
    const char* name;
    QByteArray body;
    int maxChars;
    std::string shown;
};

void PrintTo(const ExcerptRow& row, std::ostream* out) {
    *out << row.name;
}

class ExcerptTest : public testing::TestWithParam<ExcerptRow> {};

TEST_P(ExcerptTest, ShowsTheStartOfABodyWithoutItsSecrets) {
    const ExcerptRow& row = GetParam();
    EXPECT_EQ(excerpt(row.body, row.maxChars).toStdString(), row.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ExcerptTest,
    testing::Values(
        ExcerptRow{"Html", "<html><body>Bad gateway</body></html>", 200,
                   "<html><body>Bad gateway</body></html>"},
        ExcerptRow{"HtmlCut", "<html><body>Bad gateway</body></html>", 12, "<html><body>…"},
        ExcerptRow{"JsonMaskedThenCut", R"({"token":"abc","n":1})", 200,
                   R"({"n":1,"token":"***"})"},
        ExcerptRow{"CutJsonKeepsNoSecret",
                   R"({"pinCode": "1234", "discCardId": "2775000000011", "token": "abc)", 200,
                   R"({"pinCode": "***", "discCardId": "***0011", "token": "***")"},
        ExcerptRow{"CardDigitsInText", "card 2775000000011 refused", 200, "card ***0011 refused"},
        ExcerptRow{"ControlBytesEscaped",
                   QByteArray("a\nb\x01"
                              "c",
                              5),
                   200, "a\\nb\\x01c"},
        ExcerptRow{"Empty", "", 200, ""}),
    [](const testing::TestParamInfo<ExcerptRow>& info) { return std::string(info.param.name); });

} // namespace
