import { describe, expect, it } from "vitest";
import { encodeBase64 } from "./base64";
import { checkAttachment, checkBookmarks, checkNotebook, utf8Length } from "./notebook-check";

const MIB = 1024 * 1024;
const ATTACH = "Invalid attachment (maximum 8 MiB per file)";
const LOOP = "Bookmark groups cannot contain themselves or exceed 12 levels";
const SEARCH = "Enter a search before bookmarking it";

// Base64 of `size` zero bytes without allocating the bytes.
const zeros = (size: number) =>
  "A".repeat(Math.floor(size / 3) * 4) + (size % 3 === 1 ? "AA==" : size % 3 === 2 ? "AAA=" : "");

function attachment(fields: Record<string, unknown> = {}) {
  return {
    id: "a1",
    note: "note:1",
    name: "receipt.pdf",
    mime: "application/pdf",
    added: "2026-03-01T10:00:00",
    size: 3,
    data: encodeBase64(new Uint8Array([1, 2, 3])),
    ...fields,
  };
}

const stroke = (fields: Record<string, unknown> = {}) => ({
  color: "#A0b0C0",
  width: 2,
  points: [{ x: 0, y: 0, p: 0 }],
  ...fields,
});
const drawing = (ink: unknown) => attachment({ mime: "image/png", ink });

describe("checkAttachment", () => {
  it.each([
    ["a plain file", attachment()],
    ["exactly 8 MiB", attachment({ size: 8 * MIB, data: zeros(8 * MIB) })],
    ["a 240-character name", attachment({ name: "n".repeat(240) })],
    ["a mime with dots, plus and dash", attachment({ mime: "application/vnd.ms-excel+xml" })],
    ["a drawing", drawing([stroke({ points: [{ x: 1200, y: 800, p: 1 }] })])],
    ["a stroke of width 30", drawing([stroke({ width: 30 })])],
  ])("accepts %s", (_label, entry) => {
    expect(() => checkAttachment(entry)).not.toThrow();
  });

  it.each([
    ["one byte over 8 MiB", attachment({ size: 8 * MIB + 1, data: zeros(8 * MIB + 1) }), ATTACH],
    ["a size that does not match the data", attachment({ size: 4 }), ATTACH],
    ["a size of 0", attachment({ size: 0, data: "" }), ATTACH],
    ["unpadded base64", attachment({ size: 1, data: "AA" }), ATTACH],
    ["url-safe base64", attachment({ size: 3, data: "-_-_" }), ATTACH],
    ["a slash in the name", attachment({ name: "a/b.pdf" }), ATTACH],
    ["a backslash in the name", attachment({ name: "a\\b.pdf" }), ATTACH],
    ["a tab in the name", attachment({ name: "a\tb.pdf" }), ATTACH],
    ["a blank name", attachment({ name: "  " }), ATTACH],
    ["a 241-character name", attachment({ name: "n".repeat(241) }), ATTACH],
    ["a mime without subtype", attachment({ mime: "application" }), ATTACH],
    ["a bad resource id", attachment({ id: "a b" }), ATTACH],
    ["a 41-character added time", attachment({ added: "x".repeat(41) }), ATTACH],
    ["ink on a jpeg", attachment({ mime: "image/jpeg", ink: [] }), "Invalid drawing"],
    ["2,001 strokes", drawing(Array.from({ length: 2001 }, () => stroke())), "Invalid drawing"],
    ["a stroke of width 0.5", drawing([stroke({ width: 0.5 })]), "Invalid stroke"],
    ["a named colour", drawing([stroke({ color: "red" })]), "Invalid stroke"],
    ["a point at x 1,201", drawing([stroke({ points: [{ x: 1201, y: 0, p: 0 }] })]), "Invalid drawing point"],
    ["a pressure of NaN", drawing([stroke({ points: [{ x: 0, y: 0, p: NaN }] })]), "Invalid drawing point"],
    [
      "100,001 points",
      drawing([
        stroke({ points: Array(50000).fill({ x: 1, y: 1, p: 1 }) }),
        stroke({ points: Array(50001).fill({ x: 1, y: 1, p: 1 }) }),
      ]),
      "Drawing is too detailed",
    ],
  ])("refuses %s", (_label, entry, message) => {
    expect(() => checkAttachment(entry)).toThrow(new Error(message));
  });

  it("checks an entry's data again when it is not the data checked before", () => {
    const entry = attachment();
    checkAttachment(entry);
    checkAttachment(entry);
    for (const data of ["AA", "-_-_", `${entry.data as string}AAAA`]) {
      expect(() => checkAttachment({ ...entry, data })).toThrow(new Error(ATTACH));
      expect(() => checkAttachment(Object.assign(entry, { data }))).toThrow(new Error(ATTACH));
    }
  });
});

const group = (id: string, parent: string | null = null, label = id) => ({
  id,
  parent,
  label,
  kind: "group",
});
const search = (fields: Record<string, unknown>) => ({
  id: "s",
  parent: null,
  label: "",
  kind: "search",
  query: "",
  pinned: false,
  ...fields,
});
const chain = (depth: number) =>
  Array.from({ length: depth }, (_, i) => group(`g${i}`, i === 0 ? null : `g${i - 1}`));

describe("checkBookmarks", () => {
  it.each([
    ["an empty list", []],
    [
      "a note, folder and heading bookmark",
      [
        { id: "b1", parent: null, label: "", kind: "note", target: "note:1" },
        { id: "b2", parent: null, label: "", kind: "folder", target: "folder:x" },
        { id: "b3", parent: null, label: "", kind: "heading", target: "note:1", heading: "Totals" },
      ],
    ],
    ["a search with a query", [search({ query: "rent" })]],
    ["an empty search that selects bookmarked notes", [search({ bookmarked: true })]],
    ["an empty pinned search without bookmarked", [search({ pinned: true })]],
    ["a group nested 12 levels deep", chain(13)],
    ["500 bookmarks", Array.from({ length: 500 }, (_, i) => group(`g${i}`))],
  ])("accepts %s", (_label, list) => {
    expect(() => checkBookmarks(list)).not.toThrow();
  });

  it.each([
    ["not a list", {}, "Keep up to 500 bookmarks"],
    ["501 bookmarks", Array.from({ length: 501 }, (_, i) => group(`g${i}`)), "Keep up to 500 bookmarks"],
    ["a repeated id", [group("a"), group("a")], "Invalid bookmark"],
    ["an unknown kind", [{ id: "a", parent: null, label: "", kind: "tag" }], "Invalid bookmark"],
    ["a control character in the label", [group("a", null, "a\nb")], "Invalid bookmark"],
    ["a 101-character label", [group("a", null, "x".repeat(101))], "Invalid bookmark"],
    ["a parent of the wrong form", [group("a", "a b" as string)], "Invalid bookmark"],
    ["a target on a group", [{ ...group("a"), target: "note:1" }], "Invalid bookmark field"],
    ["a blank group label", [group("a", null, " ")], "Name the bookmark group"],
    [
      "a target of the wrong form",
      [{ id: "b", parent: null, label: "", kind: "note", target: "Note:1" }],
      "Invalid bookmark target",
    ],
    [
      "a heading of 501 characters",
      [{ id: "b", parent: null, label: "", kind: "heading", target: "note:1", heading: "h".repeat(501) }],
      "Invalid heading bookmark",
    ],
    [
      "an empty heading",
      [{ id: "b", parent: null, label: "", kind: "heading", target: "note:1", heading: "" }],
      "Invalid heading bookmark",
    ],
    ["an empty search", [search({})], SEARCH],
    ["an empty pinned search not bookmarked", [search({ pinned: true, bookmarked: false })], SEARCH],
    ["a search with a non-boolean pinned", [search({ query: "x", pinned: "yes" })], SEARCH],
    ["a group nested 13 levels deep", chain(14), LOOP],
    ["a group inside itself", [group("a", "a")], LOOP],
    ["two groups inside each other", [group("a", "b"), group("b", "a")], LOOP],
    ["a missing parent", [group("a", "zz")], LOOP],
    [
      "a parent that is not a group",
      [{ id: "n", parent: null, label: "", kind: "note", target: "note:1" }, group("a", "n")],
      LOOP,
    ],
  ])("refuses %s", (_label, list, message) => {
    expect(() => checkBookmarks(list)).toThrow(new Error(message));
  });
});

const notebook = (fields: Record<string, unknown> = {}) => ({
  attachments: [],
  history: [],
  templates: [],
  views: [],
  ...fields,
});
const revision = (fields: Record<string, unknown> = {}) => ({
  id: "tx:0",
  note: "note:1",
  title: "Rent",
  body: "memo",
  at: "2026-03-01T10:00:00",
  ...fields,
});
const view = (fields: Record<string, unknown> = {}) => ({
  id: "v",
  name: "Mine",
  query: "",
  folder: "",
  pinned: false,
  sort: "updated",
  ...fields,
});

describe("checkNotebook", () => {
  it.each([
    ["an empty notebook", notebook()],
    [
      "four attachments of 8 MiB (exactly 32 MiB)",
      notebook({
        attachments: [1, 2, 3, 4].map((i) =>
          attachment({ id: `a${i}`, size: 8 * MIB, data: zeros(8 * MIB) }),
        ),
      }),
    ],
    [
      "revisions, templates, views and bookmarks",
      notebook({
        history: [revision()],
        templates: [{ id: "t", name: "Bank", body: "{}" }],
        views: [view({ bookmarked: true })],
        bookmarks: [group("g")],
      }),
    ],
    ["extra keys kept by other editions", notebook({ extra: 1 })],
  ])("accepts %s", (_label, nb) => {
    expect(() => checkNotebook(nb)).not.toThrow();
  });

  it.each([
    ["null", null, "Invalid notebook resources"],
    ["a missing list", { attachments: [], history: [], templates: [] }, "Invalid notebook resources"],
    ["401 revisions", notebook({ history: Array(401).fill(revision()) }), "Invalid notebook resources"],
    [
      "101 templates",
      notebook({ templates: Array(101).fill({ id: "t", name: "T", body: "" }) }),
      "Invalid notebook resources",
    ],
    [
      "1,001 attachments",
      notebook({ attachments: Array(1001).fill(attachment()) }),
      "Invalid notebook resources",
    ],
    [
      "bad bookmarks before bad attachments",
      notebook({ bookmarks: [group("a", null, "")], attachments: [{}] }),
      "Name the bookmark group",
    ],
    [
      "a repeated attachment id",
      notebook({ attachments: [attachment(), attachment()] }),
      "Duplicate attachment",
    ],
    [
      "five attachments of 7 MiB",
      notebook({
        attachments: [1, 2, 3, 4, 5].map((i) =>
          attachment({ id: `a${i}`, size: 7 * MIB, data: zeros(7 * MIB) }),
        ),
      }),
      "Attachments exceed the 32 MiB vault allowance. Remove an attachment first.",
    ],
    [
      "a revision title of 1,001 characters",
      notebook({ history: [revision({ title: "t".repeat(1001) })] }),
      "Invalid revision",
    ],
    ["a revision without a note", notebook({ history: [revision({ note: "" })] }), "Invalid revision"],
    [
      "revision bodies over 4 MiB of UTF-8",
      notebook({ history: [1, 2, 3, 4, 5].map((i) => revision({ id: `r${i}`, body: "é".repeat(450_000) })) }),
      "History exceeds its allowance",
    ],
    [
      "a template with a blank name",
      notebook({ templates: [{ id: "t", name: " ", body: "" }] }),
      "Invalid template",
    ],
    ["a view with an unknown sort", notebook({ views: [view({ sort: "amount" })] }), "Invalid saved view"],
    [
      "a view with a 151-character folder",
      notebook({ views: [view({ folder: "f".repeat(151) })] }),
      "Invalid saved view",
    ],
  ])("refuses %s", (_label, nb, message) => {
    expect(() => checkNotebook(nb)).toThrow(new Error(message));
  });
});

describe("utf8Length", () => {
  it.each(["", "abc", "čšž", "€", "😀", "a\ud800b", "\udc00"])("matches the encoder for %j", (text) => {
    expect(utf8Length(text)).toBe(new TextEncoder().encode(text).length);
  });
});
