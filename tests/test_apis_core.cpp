/*
 * Checks the parts of the API client that need no server: sorting content types by their raw text,
 * and the exact wording of client, I/O and JSON errors. An entity sits inside a ResponseContent,
 * which sits inside a client Error, and each level's debug text encloses the next. Whole strings
 * are compared, so a change in spacing, escaping or field order fails here.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "apis/apis.hpp"
#include "apis/project_api.hpp"
#include "apis/vulnerability_api.hpp"
#include "json/error.hpp"

namespace {

using apis::ContentType;
using GetProjectsError = apis::project_api::GetProjectsError;

TEST(ContentType, ClassifiesTheTextAsReceived) {
  struct Case {
    const char* text;
    ContentType::Kind kind;
  };
  // The match is on raw text and is case-sensitive. JSON needs "application" at the start and
  // "json" somewhere later, so x-ndjson and even "applicationjson" qualify, while a leading blank
  // does not. Plain text needs only the prefix "text/plain".
  const Case cases[] = {
      {"application/json", ContentType::Kind::Json},
      {"application/json; charset=utf-8", ContentType::Kind::Json},
      {"application/problem+json", ContentType::Kind::Json},
      {"application/x-ndjson", ContentType::Kind::Json},
      {"applicationjson", ContentType::Kind::Json},
      {"text/plain; charset=utf-8", ContentType::Kind::Text},
      {"text/plainfoo", ContentType::Kind::Text},
      {"text/pl", ContentType::Kind::Unsupported},
      {"Application/JSON", ContentType::Kind::Unsupported},
      {"text/json", ContentType::Kind::Unsupported},
      {"application/octet-stream", ContentType::Kind::Unsupported},
      {" application/json", ContentType::Kind::Unsupported},
      {"", ContentType::Kind::Unsupported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ContentType type = ContentType::from(c.text);
    EXPECT_EQ(type.kind, c.kind);
    // The received text is kept only for unsupported types, where the error message needs it.
    EXPECT_EQ(type.unsupported, c.kind == ContentType::Kind::Unsupported ? c.text : "");
  }
}

TEST(ClientError, DebugFormsOfTheVariants) {
  GetProjectsError status401;
  // Variant 0 is the one printed as Status401 in the first row.
  status401.variant = 0;
  struct Case {
    const char* name;
    apis::Error<GetProjectsError> error;
    std::string debug;
  };
  const Case cases[] = {
      {"refused listing", apis::Error<GetProjectsError>::response({401, "[]", status401}),
       R"(ResponseError(ResponseContent { status: 401, content: "[]", entity: Some(Status401) }))"},
      {"body with a line break and a quote",
       apis::Error<GetProjectsError>::response({500, "line one\n\"two\"", std::nullopt}),
       R"(ResponseError(ResponseContent { status: 500, content: "line one\n\"two\"", entity: None }))"},
      {"decode with a custom message",
       apis::Error<GetProjectsError>::decode({"Received `text/html` content type response", 0, 0}),
       R"(Decode(Error("Received `text/html` content type response", line: 0, column: 0)))"},
      {"decode at a position", apis::Error<GetProjectsError>::decode({"expected value", 1, 7}),
       R"(Decode(Error("expected value", line: 1, column: 7)))"},
      {"io", apis::Error<GetProjectsError>{apis::IoError::from_errno(EACCES)},
       R"(Io(Os { code: 13, kind: PermissionDenied, message: "Permission denied" }))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.error.debug(), c.debug);
  }
}

TEST(ClientError, EntityReadFromTheBodyShowsInTheDebugForm) {
  struct Case {
    const char* body;
    std::string entity;  // empty: the body is not one JSON value
  };
  // The entity comes from the body alone: "[]" gives Status401 even though the status below is
  // 404. "null" is valid JSON of another shape and is kept as an unknown value, whereas HTML or
  // text after the value gives no entity at all.
  const Case cases[] = {
      {"[]", "Some(Status401)"},
      {" [ ] ", "Some(Status401)"},
      {"null", "Some(UnknownValue(Null))"},
      {"<html></html>", ""},
      {"[] x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto entity = GetProjectsError::from_str(c.body);
    EXPECT_EQ(entity.has_value(), !c.entity.empty());
    if (!entity) continue;
    const apis::ResponseContent<GetProjectsError> response{404, c.body, *entity};
    EXPECT_EQ(response.debug(), "ResponseContent { status: 404, content: " + text::debug_quoted(c.body) +
                                    ", entity: " + c.entity + " }");
  }
}

TEST(IoError, DisplayAndDebug) {
  const apis::IoError not_found = apis::IoError::from_errno(ENOENT);
  EXPECT_EQ(not_found.display(), "No such file or directory (os error 2)");
  EXPECT_EQ(not_found.debug(), R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })");
  // Code 0 stands for an error without an errno: the display then has no "(os error ...)" ending
  // and the debug form changes from Os to Custom.
  const apis::IoError custom{0, "file name holds a \"/\""};
  EXPECT_EQ(custom.display(), "file name holds a \"/\"");
  EXPECT_EQ(custom.debug(), R"(Custom { kind: Other, error: "file name holds a \"/\"" })");
}

TEST(JsonError, DisplayHasPositionOnlyWhenKnown) {
  EXPECT_EQ((json::Error{"trailing characters", 1, 5}).display(), "trailing characters at line 1 column 5");
  EXPECT_EQ((json::Error{"custom", 0, 0}).display(), "custom");
}

}  // namespace
