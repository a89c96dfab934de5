import { describe, expect, it } from "vitest";
import { makeState } from "./state";
import { normalizeText, slugify, uniqueSlug } from "./text";
import type { VaultRecord } from "../types";

const rec = (id: string, type: string, slug: string, extra: Partial<VaultRecord> = {}): VaultRecord => ({
  id,
  type,
  slug,
  title: slug,
  aliases: [],
  archived: null,
  created: "2026-01-01",
  createdBy: "manual",
  updated: "2026-01-01",
  updatedBy: "manual",
  ...extra,
});

describe("normalizeText and slugify", () => {
  it.each([
    ["  Čaj   &\tPiškoti ", "čaj & piškoti".normalize("NFD").replace(/[\u0300-\u036f]/g, "")],
    ["Đurđa Łódź Straße Ørsted", "durda lodz strasse orsted"],
    ["ÉCOLE\n\nnoël", "ecole noel"],
  ])("normalizeText(%j) = %j", (text, want) => {
    expect(normalizeText(text)).toBe(want);
  });

  it.each([
    ["Čaj & Piškoti", "caj-piskoti"],
    ["!!!", "untitled"],
    ["", "untitled"],
    ["  --Rent -- April-- ", "rent-april"],
    ["a".repeat(59) + " b", "a".repeat(59)], // cut at 60, then trailing dashes trimmed
  ])("slugify(%j) = %j", (text, want) => {
    expect(slugify(text)).toBe(want);
  });

  it("honours a custom limit", () => {
    expect(slugify("Monthly rent payment", 7)).toBe("monthly");
  });
});

describe("uniqueSlug", () => {
  const state = makeState(
    [
      rec("note:a", "item", "rent", { body: { folder: "folder:notes-inbox" } }),
      rec("note:b", "item", "x", { body: { folder: "folder:notes-inbox", slug: "rent-2" } }),
      rec("person:p", "person", "ana"),
      rec("org:o", "org", "acme"),
      rec("folder:f", "folder", "rent-3"),
    ],
    [],
    0,
  );

  it.each([
    ["item", "rent", undefined, "rent-3"], // body slugs count; folders are another namespace
    ["item", "rent", "note:a", "rent"], // its own slug is free for it
    ["item", "", undefined, "untitled"],
    ["org", "ana", undefined, "ana-2"], // persons and organisations share one namespace
    ["person", "acme", undefined, "acme-2"],
    ["folder", "rent", undefined, "rent"],
    ["folder", "rent-3", undefined, "rent-3-2"],
  ])("type %s, base %j, own %s -> %s", (type, base, own, want) => {
    expect(uniqueSlug(state, type, base, own)).toBe(want);
  });
});
