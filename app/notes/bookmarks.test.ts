import { describe, expect, it } from "vitest";
import { batchBookmarks, moveBookmark, putBookmark, removeBookmark, type BookmarkWorld } from "./bookmarks";
import { noteHeadings } from "./note-headings";

type B = Parameters<typeof putBookmark>[1];
const group = (id: string, label = id, parent: string | null = null) =>
  ({ id, parent, label, kind: "group" }) as B;
const note = (id: string, target: string, parent: string | null = null) =>
  ({ id, parent, label: "", kind: "note", target }) as B;
const heading = (id: string, target: string, text: string) =>
  ({ id, parent: null, label: "", kind: "heading", target, heading: text }) as B;
const folder = (id: string, target: string) => ({ id, parent: null, label: "", kind: "folder", target }) as B;
const search = (id: string, query: string, pinned: boolean, bookmarked?: boolean) =>
  ({
    id,
    parent: null,
    label: "",
    kind: "search",
    query,
    pinned,
    ...(bookmarked === undefined ? {} : { bookmarked }),
  }) as B;

const records: Record<string, Record<string, unknown>> = {
  "note:a": { id: "note:a", type: "item", body: { folder: "folder:notes-inbox" }, archived: null },
  "note:old": {
    id: "note:old",
    type: "item",
    body: { folder: "folder:notes-inbox" },
    archived: "2026-01-01T00:00:00",
  },
  "todo:t": { id: "todo:t", type: "item", task: { status: "todo", done: null }, archived: null },
  "folder:notes-inbox": { id: "folder:notes-inbox", type: "folder", tree: "notes", archived: null },
  "folder:wiki-topics": { id: "folder:wiki-topics", type: "folder", tree: "wiki", archived: null },
};
const world: BookmarkWorld = {
  record: (id) => records[id],
  body: (id) => (id === "note:a" ? "# Rent\n\n## Totals ##\n```\n# not a heading\n```\n" : ""),
};
const ids = (list: B[]) => list.map((b) => `${b.id}<${b.parent ?? "-"}`);

describe("noteHeadings", () => {
  it("lists ATX headings outside code fences, without closing hashes", () => {
    expect(noteHeadings(world.body("note:a"))).toEqual(["Rent", "Totals"]);
  });
});

describe("putBookmark", () => {
  it.each([
    ["a note", note("b", "note:a")],
    ["a notes folder", folder("b", "folder:notes-inbox")],
    ["a heading that exists", heading("b", "note:a", "Totals")],
    ["a group", group("b", "Money")],
    ["a search", search("b", "rent", false)],
  ])("appends %s", (_label, entry) => {
    expect(putBookmark([group("g")], entry, world).map((b) => b.id)).toEqual(["g", "b"]);
  });

  it.each([
    ["an archived note", note("b", "note:old"), "Note is archived or removed"],
    ["a missing note", note("b", "note:gone"), "Note is archived or removed"],
    ["a todo without a body", note("b", "todo:t"), "Note is archived or removed"],
    ["a wiki folder", folder("b", "folder:wiki-topics"), "Item is archived or removed"],
    ["a heading that is gone", heading("b", "note:a", "Budget"), "Heading no longer exists"],
    ["a heading inside a code fence", heading("b", "note:a", "not a heading"), "Heading no longer exists"],
    ["the same note again under the same parent", note("b", "note:a"), "Already bookmarked in this group"],
    ["a group with the same label in another case", group("c", "MONEY"), "Already bookmarked in this group"],
    ["a search with the same effective flag", search("c", "rent", true), "Already bookmarked in this group"],
    ["an entry failing the list check", { ...note("b", "note:a"), extra: 1 } as B, "Invalid bookmark field"],
  ])("refuses %s", (_label, entry, message) => {
    const list = [note("n", "note:a"), group("g", "Money"), search("s", "rent", false, true)];
    expect(() => putBookmark(list, entry, world)).toThrow(new Error(message));
  });

  it("replaces in place, keeps a target that has since gone when its identity is unchanged, and refuses a kind change", () => {
    const list = [note("n", "note:old"), group("g")];
    expect(putBookmark(list, { ...note("n", "note:old"), label: "Old rent" } as B, world)[0]).toMatchObject({
      label: "Old rent",
    });
    expect(() => putBookmark(list, folder("n", "folder:notes-inbox"), world)).toThrow(
      "Bookmark type cannot change",
    );
    expect(() => putBookmark(list, note("n", "note:gone"), world)).toThrow("Note is archived or removed");
  });
});

describe("removeBookmark", () => {
  it("moves the children to the removed group's place and parent", () => {
    const list = [
      note("x", "note:a"),
      group("g"),
      note("c1", "note:b", "g"),
      group("h", "H", "g"),
      search("s", "q", false),
    ];
    expect(ids(removeBookmark(list, "g"))).toEqual(["x<-", "c1<-", "h<-", "s<-"]);
  });

  it("drops a child that equals a bookmark under the parent, and refuses when that child is a group", () => {
    const list = [note("x", "note:a"), group("g"), note("c1", "note:a", "g"), note("c2", "note:b", "g")];
    expect(ids(removeBookmark(list, "g"))).toEqual(["x<-", "c2<-"]);
    const clash = [group("top", "Money"), group("g"), group("inner", "money", "g")];
    expect(() => removeBookmark(clash, "g")).toThrow(
      new Error("Rename the group “money” before removing this one"),
    );
  });

  it("refuses an unknown id", () => {
    expect(() => removeBookmark([group("g")], "zz")).toThrow("Bookmark not found");
  });
});

describe("moveBookmark", () => {
  const list = [
    group("g"),
    note("a", "note:a", "g"),
    note("b", "note:b", "g"),
    note("c", "note:c"),
    note("d", "note:d"),
  ];

  it.each([
    ["before a sibling", "d", "g", "a", ["g<-", "d<g", "a<g", "b<g", "c<-"]],
    ["to the end of a group", "c", "g", undefined, ["g<-", "a<g", "b<g", "c<g", "d<-"]],
    ["to the root's end", "a", null, undefined, ["g<-", "b<g", "c<-", "d<-", "a<-"]],
  ])("moves %s", (_label, id, parent, before, expected) => {
    expect(ids(moveBookmark(list, id, parent, before))).toEqual(expected);
  });

  it.each([
    ["an unknown id", "zz", "g", undefined, "Bookmark not found"],
    ["before itself", "a", "g", "a", "Choose another position"],
    ["before a sibling under another parent", "d", "g", "c", "The bookmark destination changed"],
    ["next to the same bookmark", "c", "g", undefined, "Already bookmarked in this group"],
  ])("refuses %s", (_label, id, parent, before, message) => {
    const withDup = [...list, note("e", "note:c", "g")];
    expect(() => moveBookmark(withDup, id, parent, before)).toThrow(new Error(message));
  });
});

describe("batchBookmarks", () => {
  const list = [group("g"), note("a", "note:a", "g"), group("h"), note("c", "note:c"), note("d", "note:d")];

  it("moves the selection to the end of the target, leaving out those whose group is selected too", () => {
    expect(ids(batchBookmarks(list, ["g", "a", "d"], "move", "h"))).toEqual([
      "a<g",
      "h<-",
      "c<-",
      "g<h",
      "d<h",
    ]);
  });

  it("removes each selected bookmark in turn", () => {
    expect(ids(batchBookmarks(list, ["g", "a", "c"], "remove", null))).toEqual(["h<-", "d<-"]);
  });

  it.each([
    [[], "remove", null, "Select between 1 and 500 bookmarks"],
    [Array(501).fill("a"), "remove", null, "Select between 1 and 500 bookmarks"],
    [["a"], "copy", null, "Select between 1 and 500 bookmarks"],
    [["a", "zz"], "remove", null, "A selected bookmark no longer exists"],
    [["a"], "move", "c", "Choose a bookmark group"],
    [["a"], "move", "zz", "Choose a bookmark group"],
  ])("refuses %j %s to %s", (selection, action, parent, message) => {
    expect(() => batchBookmarks(list, selection, action, parent)).toThrow(new Error(message));
  });
});
