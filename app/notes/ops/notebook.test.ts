import { describe, expect, it } from "vitest";
import { encodeBase64 } from "../base64";
import { revisionsOf } from "../notebook";
import { makeKit, noteRecord, T0 } from "../../store/test-support";

const MIB = 1024 * 1024;
const zeros = (size: number) =>
  "A".repeat(Math.floor(size / 3) * 4) + (size % 3 === 1 ? "AA==" : size % 3 === 2 ? "AAA=" : "");
const file = (id: string, fields: Record<string, unknown> = {}) => ({
  id,
  note: "note:1",
  name: "r.pdf",
  mime: "application/pdf",
  added: T0,
  size: 3,
  data: encodeBase64(new Uint8Array([1, 2, 3])),
  ...fields,
});
const recs = [noteRecord("note:1", "Rent"), noteRecord("note:2", "Food")];

describe("attachment operations", () => {
  it("stores a file, touches the note, logs it, and cannot be undone", async () => {
    const kit = await makeKit({ recs });
    const entry = await kit.run(
      "vanta.asset.put",
      { id: "note:1", attachment: file("a1") },
      "2026-03-02T09:00:00",
    );
    expect(kit.content().notebook?.attachments).toEqual([file("a1")]);
    expect(kit.rec("note:1")).toMatchObject({ updated: "2026-03-02T09:00:00", updatedBy: "olin@mac" });
    expect(entry.activity).toMatchObject([{ verb: "updated", text: "Updated attachments" }]);
    expect(entry.undoable).toBe(false);
    expect(kit.undoList).toEqual([]);

    await kit.run("vanta.asset.remove", { id: "note:1", attachmentId: "a1" });
    expect(kit.content().notebook?.attachments).toEqual([]);
  });

  it.each([
    [
      "a missing note",
      "vanta.asset.put",
      { id: "note:gone", attachment: file("a1", { note: "note:gone" }) },
      "Note not found",
    ],
    ["a folder", "vanta.asset.remove", { id: "folder:notes-inbox", attachmentId: "a0" }, "Note not found"],
    [
      "a file of 8 MiB and one byte",
      "vanta.asset.put",
      { id: "note:1", attachment: file("a1", { size: 8 * MIB + 1, data: zeros(8 * MIB + 1) }) },
      "Invalid attachment (maximum 8 MiB per file)",
    ],
    [
      "7 MiB more on top of 28 MiB",
      "vanta.asset.put",
      { id: "note:1", attachment: file("a9", { size: 7 * MIB, data: zeros(7 * MIB) }) },
      "Attachments exceed the 32 MiB vault allowance. Remove an attachment first.",
    ],
    [
      "an id held by another note",
      "vanta.asset.put",
      { id: "note:2", attachment: file("a0", { note: "note:2" }) },
      "Attachment belongs to another note",
    ],
    [
      "removing a file that is not there",
      "vanta.asset.remove",
      { id: "note:2", attachmentId: "a0" },
      "Attachment not found",
    ],
  ])("refuses %s and writes nothing", async (_label, op, args, message) => {
    const stored = [1, 2, 3, 4].map((i) => file(`big${i}`, { size: 7 * MIB, data: zeros(7 * MIB) }));
    const kit = await makeKit({
      recs,
      notebook: { attachments: [file("a0"), ...stored], history: [], templates: [], views: [] },
    });
    const before = kit.rec("note:1");
    expect((await kit.fail(op, args)).message).toBe(message);
    expect(kit.content().notebook?.attachments).toHaveLength(5);
    expect(kit.rec("note:1")).toBe(before);
    expect(kit.saves).toBe(0);
  });
});

describe("template, view and bookmark operations", () => {
  it("commits a template put although no record changes, and removes it again", async () => {
    const kit = await makeKit();
    const entry = await kit.run("vanta.template.put", { template: { id: "m1", name: "Bank", body: "{}" } });
    expect(entry.changes).toEqual([]);
    expect(kit.saves).toBe(1);
    expect(kit.content().notebook?.templates).toEqual([{ id: "m1", name: "Bank", body: "{}" }]);
    expect(kit.content().meta.writes).toBe(1);
    await kit.run("vanta.template.remove", { id: "m1" });
    await kit.run("vanta.template.remove", { id: "m1" });
    expect(kit.content().notebook?.templates).toEqual([]);
  });

  it("refuses the 101st template", async () => {
    const templates = Array.from({ length: 100 }, (_, i) => ({ id: `t${i}`, name: `T${i}`, body: "" }));
    const kit = await makeKit({ notebook: { attachments: [], history: [], templates, views: [] } });
    expect(
      (await kit.fail("vanta.template.put", { template: { id: "t100", name: "One more", body: "" } }))
        .message,
    ).toBe("Invalid notebook resources");
  });

  it("stores views and bookmarks and checks bookmark targets against the vault", async () => {
    const kit = await makeKit({ recs: [...recs, noteRecord("note:3", "Old", { archived: T0 })] });
    await kit.run("vanta.view.put", {
      view: { id: "v1", name: "Mine", query: "", folder: "", pinned: false, sort: "title" },
    });
    await kit.run("vanta.bookmark.change", {
      op: "put",
      bookmark: { id: "b1", parent: null, label: "", kind: "note", target: "note:1" },
    });
    expect(kit.content().notebook?.views).toHaveLength(1);
    expect(kit.content().notebook?.bookmarks).toEqual([
      { id: "b1", parent: null, label: "", kind: "note", target: "note:1" },
    ]);
    const error = await kit.fail("vanta.bookmark.change", {
      op: "put",
      bookmark: { id: "b2", parent: null, label: "", kind: "note", target: "note:3" },
    });
    expect(error.message).toBe("Note is archived or removed");
  });
});

describe("memo revisions", () => {
  it("keeps the text from before a burst, and another revision after six minutes", async () => {
    const kit = await makeKit({ recs, bodies: [["note:1", "v1"]] });
    await kit.run("body.set", { id: "note:1", body: "v2" }, "2026-03-01T10:00:00");
    await kit.run("body.set", { id: "note:1", body: "v3" }, "2026-03-01T10:02:00");
    expect(revisionsOf(kit.content().notebook, "note:1").map((r) => r.body)).toEqual(["v1"]);
    await kit.run("body.set", { id: "note:1", body: "v4" }, "2026-03-01T10:06:00");
    expect(revisionsOf(kit.content().notebook, "note:1").map((r) => [r.body, r.title, r.at])).toEqual([
      ["v3", "Rent", "2026-03-01T10:06:00"],
      ["v1", "Rent", "2026-03-01T10:00:00"],
    ]);
  });

  it("keeps no revision for a new note and none for an edit that changes no text", async () => {
    const kit = await makeKit();
    await kit.run("item.create", {
      id: "note:n",
      title: "New",
      facets: { body: { folder: "folder:notes-inbox" } },
      body: "memo",
    });
    await kit.run("item.rename", { id: "note:n", title: "Newer" });
    expect(kit.content().notebook).toBeUndefined();
  });
});
