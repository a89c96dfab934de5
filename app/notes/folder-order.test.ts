import { describe, expect, it } from "vitest";
import { applyFolderOrder, checkFolderOrder } from "./folder-order";

const folder = (vantaOrder: unknown) => ({ id: "folder:a", type: "folder", vantaOrder });

describe("checkFolderOrder", () => {
  it.each([
    ["no order", { id: "folder:a", type: "folder" }],
    ["an empty order", folder([])],
    ["record ids", folder(["note:1", "folder:b", `item:${"x".repeat(200)}`])],
    ["20,000 ids", folder(Array.from({ length: 20000 }, (_, i) => `note:${i}`))],
    ["a non-folder with a bad order (ignored)", { id: "note:1", type: "item", vantaOrder: 5 }],
  ])("accepts %s", (_label, record) => {
    expect(() => checkFolderOrder(record)).not.toThrow();
  });

  it.each([
    ["not an array", folder("note:1")],
    ["a repeated id", folder(["note:1", "note:1"])],
    ["an upper-case prefix", folder(["Note:1"])],
    ["an empty suffix", folder(["note:"])],
    ["a space in the suffix", folder(["note:a b"])],
    ["a 201-character suffix", folder([`note:${"x".repeat(201)}`])],
    ["a number", folder([1])],
    ["20,001 ids", folder(Array.from({ length: 20001 }, (_, i) => `note:${i}`))],
  ])("refuses %s", (_label, record) => {
    expect(() => checkFolderOrder(record)).toThrow(new Error("Invalid folder order"));
  });
});

describe("applyFolderOrder", () => {
  const kids = ["note:a", "note:b", "note:c", "note:d"].map((id) => ({ id }));
  it("puts listed children first in that order and keeps the rest in their usual order", () => {
    expect(applyFolderOrder(kids, ["note:c", "note:gone", "note:a"]).map((k) => k.id)).toEqual([
      "note:c",
      "note:a",
      "note:b",
      "note:d",
    ]);
  });
});
