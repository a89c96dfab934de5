import { describe, expect, it } from "vitest";
import { folderRecord, makeKit, noteRecord } from "../../store/test-support";

const INBOX = "folder:notes-inbox";
const fixture = () =>
  makeKit({
    recs: [
      folderRecord("folder:a", "Bills", { dir: "bills" }),
      folderRecord("folder:b", "Food", { dir: "food" }),
      folderRecord("folder:c", "Sub", { parent: "folder:a", dir: "sub" }),
      folderRecord("folder:bound", "Rent files", { bind: "note:1" }),
      folderRecord("folder:old", "Old", { archived: "2026-01-01T00:00:00" }),
      noteRecord("note:1", "Rent"),
      noteRecord("note:2", "Power", { body: { folder: "folder:a" } }),
      noteRecord("note:3", "Water", { body: { folder: "folder:a" } }),
    ],
  });
const folderOf = (kit: Awaited<ReturnType<typeof fixture>>, id: string) => {
  const rec = kit.rec(id)!;
  return rec.type === "folder" ? rec.parent : rec.body?.folder;
};

describe("folder.create", () => {
  it("creates an unlocked folder under the inbox with a unique dir, a toast and a route", async () => {
    const kit = await fixture();
    const entry = await kit.run("folder.create", { id: "folder:n1", tree: "notes", title: " Bills! " });
    expect(kit.rec("folder:n1")).toMatchObject({
      type: "folder",
      title: "Bills!",
      tree: "notes",
      parent: INBOX,
      dir: "bills-2",
      locked: false,
      slug: "n1",
    });
    expect(entry.toast).toEqual({ text: "Created folder Bills!", undo: true, name: "Bills!" });
    expect(entry.nav).toBe("#/notes/f/n1");
    await kit.undo();
    expect(kit.rec("folder:n1")).toBeUndefined();
  });

  it.each([
    ["an unknown tree", { id: "folder:n", tree: "todos", title: "X" }, "invalid", "Pick Notes or Wiki"],
    ["an id of another type", { id: "note:n", tree: "notes", title: "X" }, "invalid", "Bad folder id"],
    [
      "a wiki parent",
      { id: "folder:n", tree: "notes", title: "X", parent: "folder:wiki-topics" },
      "invalid",
      "Folders stay in Notes.",
    ],
    ["an empty name", { id: "folder:n", tree: "notes", title: "  " }, "invalid", "Name can't be empty."],
    ["a slash", { id: "folder:n", tree: "notes", title: "a/b" }, "invalid", "Folder names can't contain /."],
    [
      "a sibling's name",
      { id: "folder:n", tree: "notes", title: "BILLS" },
      "duplicate-title",
      "A folder called BILLS exists here.",
    ],
    [
      "a wiki folder (written by the wiki agent only)",
      { id: "folder:n", tree: "wiki", title: "Notes" },
      "forbidden",
      "Wiki text is written by the wiki agent. Write a note instead.",
    ],
  ])("refuses %s", async (_label, args, code, message) => {
    const kit = await fixture();
    const error = await kit.fail("folder.create", args);
    expect([error.code, error.message]).toEqual([code, message]);
    if (code === "duplicate-title") expect(error.hint).toBe("BILLS 2");
  });
});

describe("folder.rename", () => {
  it("renames with a toast and does nothing for the current title", async () => {
    const kit = await fixture();
    expect((await kit.run("folder.rename", { id: "folder:a", title: "Bills" })).changes).toEqual([]);
    const entry = await kit.run("folder.rename", { id: "folder:a", title: "Utilities" });
    expect(kit.rec("folder:a")).toMatchObject({ title: "Utilities", dir: "utilities" });
    expect(entry.toast?.text).toBe("Renamed to Utilities");
  });

  it.each([
    ["a missing folder", "folder:zz", "X", "not-found", "Folder not found."],
    ["a note", "note:1", "X", "not-found", "Folder not found."],
    ["the locked inbox", INBOX, "X", "locked", "Captures land here."],
    ["a bound folder", "folder:bound", "X", "locked", "Belongs to Rent. Rename the item instead."],
    ["a sibling's name", "folder:b", "bills", "duplicate-title", "A folder called bills exists here."],
  ])("refuses %s", async (_label, id, title, code, message) => {
    const kit = await fixture();
    const error = await kit.fail("folder.rename", { id, title });
    expect([error.code, error.message]).toEqual([code, message]);
  });
});

describe("folder.move", () => {
  it("moves a folder under another with a toast", async () => {
    const kit = await fixture();
    const entry = await kit.run("folder.move", { id: "folder:c", to: "folder:b" });
    expect(kit.rec("folder:c")!.parent).toBe("folder:b");
    expect(entry.toast?.text).toBe("Moved Sub to Food");
  });

  it.each([
    ["the locked inbox", INBOX, "folder:a", "locked", "Captures land here."],
    ["a bound folder", "folder:bound", "folder:a", "locked", "Belongs to Rent. It moves with it."],
    ["no parent", "folder:a", null, "locked", "Folders live inside Notes or Wiki."],
    ["a missing parent", "folder:a", "folder:zz", "locked", "Target folder not found."],
    ["a wiki parent", "folder:a", "folder:wiki-topics", "locked", "Folders stay in Notes."],
    ["a folder inside itself", "folder:a", "folder:c", "locked", "A folder can't move into itself."],
    ["its own parent", "folder:c", "folder:a", "invalid", "Already here."],
    ["a clash of names", "folder:a", "folder:b", "duplicate-title", "A folder called Bills exists here."],
  ])("refuses %s", async (_label, id, to, code, message) => {
    const kit = await fixture();
    if (message.startsWith("A folder called"))
      await kit.run("folder.create", { id: "folder:x", tree: "notes", title: "bills", parent: "folder:b" });
    const error = await kit.fail("folder.move", { id, to });
    expect([error.code, error.message]).toEqual([code, message]);
  });
});

describe("folder.delete", () => {
  it("moves child folders and notes to the parent, removes the folder, and undoes as one step", async () => {
    const kit = await fixture();
    const entry = await kit.run("folder.delete", { id: "folder:a" });
    expect(kit.rec("folder:a")).toBeUndefined();
    expect(folderOf(kit, "folder:c")).toBe(INBOX);
    expect([folderOf(kit, "note:2"), folderOf(kit, "note:3")]).toEqual([INBOX, INBOX]);
    expect(kit.rec("note:2")!.updated).toBe("2026-01-01T00:00:00");
    expect(entry.toast?.text).toBe("Deleted folder Bills");
    expect(entry.nav).toBe("#/notes/f/notes-inbox");
    await kit.undo();
    expect(kit.rec("folder:a")?.title).toBe("Bills");
    expect([folderOf(kit, "folder:c"), folderOf(kit, "note:2")]).toEqual(["folder:a", "folder:a"]);
  });

  it.each([
    ["the locked inbox", INBOX, "Captures land here."],
    ["a bound folder", "folder:bound", "Belongs to Rent. Delete the item instead."],
    ["a note", "note:1", "Folder not found."],
  ])("refuses %s", async (_label, id, message) => {
    const kit = await fixture();
    expect((await kit.fail("folder.delete", { id })).message).toBe(message);
  });
});

describe("page.move", () => {
  it("moves one note without changing its update time, with its title in the toast", async () => {
    const kit = await fixture();
    const entry = await kit.run("page.move", { ids: ["note:1"], to: "folder:b" });
    expect(folderOf(kit, "note:1")).toBe("folder:b");
    expect(kit.rec("note:1")!.updated).toBe("2026-01-01T00:00:00");
    expect(entry.toast).toEqual({ text: "Moved Rent to Food", undo: true, name: "Rent" });
  });

  it("counts several pages, skips pages already there, and shows no toast when nothing moved", async () => {
    const kit = await fixture();
    const entry = await kit.run("page.move", {
      ids: ["note:1", "note:2", "note:3", "folder:c"],
      to: "folder:b",
    });
    expect(entry.toast?.text).toBe("Moved 4 pages to Food");
    const again = await kit.run("page.move", { ids: ["note:1"], to: "folder:b" });
    expect(again.toast).toBeUndefined();
    expect(again.changes).toEqual([]);
  });

  it.each([
    ["nothing", { ids: [], to: "folder:b" }, "Nothing to move"],
    ["a missing folder", { ids: ["note:1"], to: "folder:zz" }, "Folder not found."],
    [
      "the settings record",
      { ids: ["settings:main"], to: "folder:b" },
      "Only pages and folders move between folders",
    ],
    ["a note into the wiki", { ids: ["note:1"], to: "folder:wiki-topics" }, "Notes stay in Notes."],
    ["a person page into notes", { ids: ["person:me"], to: "folder:b" }, "Wiki pages stay in the Wiki."],
    ["a folder into itself", { ids: ["folder:a"], to: "folder:c" }, "A folder can't move into itself."],
  ])("refuses %s", async (_label, args, message) => {
    const kit = await fixture();
    expect((await kit.fail("page.move", args)).message).toBe(message);
  });
});

describe("vanta.tree.place", () => {
  it("moves a note into a folder before a sibling, keeps the order and the folders' times, and logs it", async () => {
    const kit = await fixture();
    const entry = await kit.run("vanta.tree.place", { id: "note:1", to: "folder:a", before: "note:3" });
    expect(folderOf(kit, "note:1")).toBe("folder:a");
    expect(kit.rec("folder:a")!.vantaOrder).toEqual(["folder:c", "note:2", "note:1", "note:3"]);
    expect(kit.rec("folder:a")!.updated).toBe("2026-01-01T00:00:00");
    expect(entry.activity).toMatchObject([
      { verb: "moved", subject: "note:1", text: "Placed Rent in Bills" },
    ]);
    expect(entry.toast).toEqual({ text: "Reorganized Rent", undo: true, name: "Rent" });
    await kit.undo();
    expect(folderOf(kit, "note:1")).toBe(INBOX);
    expect(kit.rec("folder:a")!.vantaOrder).toBeUndefined();
  });

  it("reorders inside the same folder and takes the note out of its old folder's order", async () => {
    const kit = await fixture();
    await kit.run("vanta.tree.place", { id: "note:3", to: "folder:a", after: "folder:c" });
    expect(kit.rec("folder:a")!.vantaOrder).toEqual(["folder:c", "note:3", "note:2"]);
    await kit.run("vanta.tree.place", { id: "note:3", to: "folder:b" });
    expect(kit.rec("folder:a")!.vantaOrder).toEqual(["folder:c", "note:2"]);
    expect(kit.rec("folder:b")!.vantaOrder).toEqual(["note:3"]);
    await kit.run("vanta.tree.place", { id: "folder:c", to: INBOX, before: "folder:a" });
    expect(folderOf(kit, "folder:c")).toBe(INBOX);
  });

  it("writes nothing when the page is already in that place", async () => {
    const kit = await fixture();
    await kit.run("vanta.tree.place", { id: "note:3", to: "folder:b" });
    const saves = kit.saves;
    const entry = await kit.run("vanta.tree.place", { id: "note:3", to: "folder:b" });
    expect(entry.changes).toEqual([]);
    expect(kit.saves).toBe(saves);
  });

  it.each([
    ["a wiki target", { id: "note:1", to: "folder:wiki-topics" }, "invalid", "Pick a Notes folder"],
    ["an archived target", { id: "note:1", to: "folder:old" }, "invalid", "Pick a Notes folder"],
    [
      "the settings record",
      { id: "settings:main", to: "folder:a" },
      "invalid",
      "Only notes and folders can move",
    ],
    [
      "a folder into itself",
      { id: "folder:a", to: "folder:c" },
      "locked",
      "A folder can't move into itself.",
    ],
    [
      "both before and after",
      { id: "note:1", to: "folder:a", before: "note:2", after: "note:3" },
      "invalid",
      "Invalid placement",
    ],
    ["an archived note", { id: "note:arch", to: "folder:a" }, "invalid", "Invalid placement"],
    [
      "a sibling that moved away",
      { id: "note:1", to: "folder:a", before: "note:gone" },
      "conflict",
      "The destination changed. Try dragging again.",
    ],
  ])("refuses %s", async (_label, args, code, message) => {
    const kit = await fixture();
    await kit.run("item.create", { id: "note:arch", title: "Arch", facets: { body: { folder: INBOX } } });
    await kit.run("page.archive", { id: "note:arch" });
    const error = await kit.fail("vanta.tree.place", args);
    expect([error.code, error.message]).toEqual([code, message]);
  });

  it("refuses to place before a sibling that was just moved away", async () => {
    const kit = await fixture();
    await kit.run("page.move", { ids: ["note:3"], to: "folder:b" });
    const error = await kit.fail("vanta.tree.place", { id: "note:1", to: "folder:a", before: "note:3" });
    expect(error.message).toBe("The destination changed. Try dragging again.");
  });
});
