import { describe, expect, it } from "vitest";
import { contentHash } from "../records/content-hash";
import { makeKit, noteRecord, T0 } from "../test-support";

const note = (id: string, title: string) => ({
  id,
  title,
  facets: { body: { folder: "folder:notes-inbox" } },
});

describe("item.create", () => {
  it("creates a note with a unique slug, the default body, activity and an undoable toast", async () => {
    const kit = await makeKit();
    const first = await kit.run("item.create", { ...note("note:1", "  Rent  ") });
    const second = await kit.run("item.create", { ...note("note:2", "Rent"), body: "memo" });
    expect(kit.rec("note:1")).toMatchObject({
      type: "item",
      slug: "rent",
      title: "Rent",
      body: { folder: "folder:notes-inbox" },
      createdBy: "olin@mac",
      created: T0,
    });
    expect(kit.rec("note:2")!.slug).toBe("rent-2");
    expect(kit.body("note:1")).toBe("# Rent\n\n");
    expect(kit.body("note:2")).toBe("memo");
    expect(first.toast).toEqual({ text: "Created Rent", undo: true, name: "Rent" });
    expect(kit.backend.activity("note:1")).toMatchObject([
      { verb: "created", text: "Created Rent", actor: "olin@mac", tx: first.txId },
    ]);
    expect(second.undoable).toBe(true);
  });

  it("keeps only the known facets and uses the id suffix as the slug without a body", async () => {
    const kit = await makeKit();
    await kit.run("item.create", {
      id: "todo:x1",
      title: "Call",
      facets: { task: { status: "todo", done: null }, colour: "red" },
    });
    const rec = kit.rec("todo:x1")!;
    expect(rec.slug).toBe("x1");
    expect(rec.task).toEqual({ status: "todo", done: null });
    expect(rec["colour"]).toBeUndefined();
    expect(kit.body("todo:x1")).toBeUndefined();
  });

  it.each([
    ["the id note: with nothing after it", { ...note("note:", "Rent") }, "Bad id"],
    ["an id of another type", { ...note("folder:x", "Rent") }, "Bad id"],
    ["a title of spaces only", { ...note("note:1", "   ") }, "Name can't be empty"],
    [
      "no facet at all",
      { id: "note:1", title: "Rent" },
      "note:1 needs a body, task, time or reminder; remove it with item.delete",
    ],
    [
      "an id that exists",
      { ...note("folder:notes-inbox".replace("folder", "note"), "X"), id: "note:dup" },
      "note:dup already exists",
    ],
  ])("refuses %s", async (_label, args, message) => {
    const kit = await makeKit({ recs: [noteRecord("note:dup", "Dup")] });
    const error = await kit.fail("item.create", args);
    expect(error.message).toBe(message);
    expect(error.code).toBe("invalid");
    if (message === "Name can't be empty") expect(error.field).toBe("title");
  });

  it("is removed again by undo, and made again by redo", async () => {
    const kit = await makeKit();
    await kit.run("item.create", note("note:1", "Rent"));
    const undone = await kit.undo();
    expect(kit.rec("note:1")).toBeUndefined();
    expect(kit.body("note:1")).toBeUndefined();
    expect(undone.toast?.text).toBe("Undone: Created Rent");
    await kit.redo();
    expect(kit.rec("note:1")?.title).toBe("Rent");
    expect(kit.body("note:1")).toBe("# Rent\n\n");
  });
});

describe("item.rename", () => {
  it("renames, logs the old and new title, and shows no toast", async () => {
    const kit = await makeKit({ recs: [noteRecord("note:1", "Rent")] });
    const entry = await kit.run("item.rename", { id: "note:1", title: "Flat  rent" });
    expect(kit.rec("note:1")).toMatchObject({ title: "Flat rent", updated: T0, updatedBy: "olin@mac" });
    expect(entry.activity.map((a) => a.text)).toEqual(["Renamed Rent to Flat rent"]);
    expect(entry.toast).toBeUndefined();
  });

  it("changes nothing and adds no undo entry for the current title", async () => {
    const kit = await makeKit({ recs: [noteRecord("note:1", "Rent")] });
    const entry = await kit.run("item.rename", { id: "note:1", title: " Rent " });
    expect(entry.changes).toEqual([]);
    expect(entry.undoable).toBe(false);
    expect(kit.undoList).toEqual([]);
    expect(kit.saves).toBe(0);
  });

  it.each([
    ["a folder", { id: "folder:notes-inbox", title: "X" }, "Vault isn't a todo, event or note"],
    ["a missing record", { id: "note:gone", title: "X" }, "Deleted isn't a todo, event or note"],
    ["an empty title", { id: "note:1", title: "" }, "Name can't be empty"],
  ])("refuses %s", async (_label, args, message) => {
    const kit = await makeKit({ recs: [noteRecord("note:1", "Rent")] });
    expect((await kit.fail("item.rename", args)).message).toBe(message);
  });
});

describe("page.archive and page.restore", () => {
  it("archives with a toast, leaves an archived page alone, and restores", async () => {
    const kit = await makeKit({ recs: [noteRecord("note:1", "Rent")] });
    const archived = await kit.run("page.archive", { id: "note:1" }, "2026-03-02T08:00:00");
    expect(kit.rec("note:1")!.archived).toBe("2026-03-02T08:00:00");
    expect(archived.toast).toEqual({ text: "Archived Rent", undo: true, name: "Rent" });
    expect(archived.activity[0]).toMatchObject({ verb: "archived", text: "Archived Rent" });

    const again = await kit.run("page.archive", { id: "note:1" });
    expect(again.changes).toEqual([]);
    expect(again.toast).toBeUndefined();
    expect(kit.undoList).toHaveLength(1);

    const restored = await kit.run("page.restore", { id: "note:1" });
    expect(kit.rec("note:1")!.archived).toBeNull();
    expect(restored.toast?.text).toBe("Restored Rent");
    expect(restored.activity[0]).toMatchObject({ verb: "restored", text: "Restored Rent" });
  });

  it("keeps a restore made since when the archiving is undone", async () => {
    const kit = await makeKit({ recs: [noteRecord("note:1", "Rent")] });
    await kit.run("page.archive", { id: "note:1" });
    const txId = kit.undoList[0]!;
    await kit.run("page.restore", { id: "note:1" });
    kit.undoList.splice(0, kit.undoList.length, txId);
    const undone = await kit.undo();
    expect(undone.toast?.text).toBe("Undone: Archived Rent · 1 field changed since; kept");
    expect(undone.changes).toEqual([]);
    expect(undone.activity[0]).toMatchObject({
      verb: "undid",
      subject: "note:1",
      text: "Undid Archived Rent",
    });
  });

  it.each([
    ["page.archive", "folder:notes-inbox", "Only pages can be archived", "invalid"],
    ["page.archive", "person:me", "This is you. It can't be archived.", "forbidden"],
    ["page.archive", "note:gone", "Record not found", "not-found"],
    ["page.restore", "settings:main", "Only pages can be restored", "invalid"],
  ])("%s of %s fails with %s", async (op, id, message, code) => {
    const kit = await makeKit();
    const error = await kit.fail(op, { id });
    expect([error.code, error.message]).toEqual([code, message]);
  });
});

describe("body.set", () => {
  it("writes the body, stamps the record and logs an edit; an equal text does nothing", async () => {
    const kit = await makeKit({ recs: [noteRecord("note:1", "Rent")], bodies: [["note:1", "old"]] });
    const entry = await kit.run("body.set", { id: "note:1", body: "new" }, "2026-03-01T11:00:00");
    expect(kit.body("note:1")).toBe("new");
    expect(kit.rec("note:1")).toMatchObject({ updated: "2026-03-01T11:00:00", updatedBy: "olin@mac" });
    expect(entry.activity).toMatchObject([{ verb: "edited", text: "Edited Rent" }]);
    expect(entry.toast).toBeUndefined();
    expect((await kit.run("body.set", { id: "note:1", body: "new" })).changes).toEqual([]);
  });

  it("merges saves of one note within five minutes into one activity entry", async () => {
    const kit = await makeKit({ recs: [noteRecord("note:1", "Rent")] });
    await kit.run("body.set", { id: "note:1", body: "a" }, "2026-03-01T10:00:00");
    await kit.run("body.set", { id: "note:1", body: "b" }, "2026-03-01T10:04:59");
    expect(kit.backend.activity("note:1")).toHaveLength(1);
    await kit.run("body.set", { id: "note:1", body: "c" }, "2026-03-01T10:09:59");
    expect(kit.backend.activity("note:1")).toHaveLength(2);
  });

  it("treats an absent body as empty text", async () => {
    const kit = await makeKit({ recs: [noteRecord("note:1", "Rent")], bodies: [["note:1", "old"]] });
    await kit.run("body.set", { id: "note:1" });
    expect(kit.body("note:1")).toBe("");
  });

  it.each([
    ["1,048,577 characters", "note:1", "x".repeat(1_048_577), "A page is limited to 1 MB"],
    ["600,000 characters (refused at commit)", "note:1", "x".repeat(600_000), "Invalid body"],
    ["a folder", "folder:notes-inbox", "x", "Only pages have a body"],
  ])("refuses %s", async (_label, id, body, message) => {
    const kit = await makeKit({ recs: [noteRecord("note:1", "Rent")], bodies: [["note:1", "old"]] });
    expect((await kit.fail("body.set", { id, body })).message).toBe(message);
    expect(kit.body("note:1")).toBe("old");
    expect(kit.saves).toBe(0);
  });

  it("refuses a stale base etag with the conflict text and keeps the body", async () => {
    const kit = await makeKit({ recs: [noteRecord("note:1", "Rent")], bodies: [["note:1", "v2"]] });
    const error = await kit.fail("body.set", { id: "note:1", body: "draft", base: contentHash("v1") });
    expect([error.code, error.message]).toEqual([
      "conflict",
      "This note changed while you were editing. Your draft is still available.",
    ]);
    expect(kit.body("note:1")).toBe("v2");
    await kit.run("body.set", { id: "note:1", body: "draft", base: contentHash("v2") });
    expect(kit.body("note:1")).toBe("draft");
  });

  it("keeps an edit made since when an earlier edit is undone", async () => {
    const kit = await makeKit({ recs: [noteRecord("note:1", "Rent")], bodies: [["note:1", "v1"]] });
    await kit.run("body.set", { id: "note:1", body: "v2" });
    const first = kit.undoList[0]!;
    await kit.run("body.set", { id: "note:1", body: "v3" });
    kit.undoList.splice(0, kit.undoList.length, first);
    const undone = await kit.undo();
    expect(kit.body("note:1")).toBe("v3");
    expect(undone.toast?.text).toBe("Undone: Edit Rent · 1 field changed since; kept");
  });
});
