// The accessibility check every screen passes: axe finds no serious or critical violation.
import AxeBuilder from "@axe-core/playwright";
import { expect } from "vitest";
import type { Page } from "./browser";

/** Fails with each violation's rule and elements, after `label` when given. */
export async function expectAccessible(page: Page, label = ""): Promise<void> {
  const result = await new AxeBuilder({ page }).analyze();
  const serious = result.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
  expect(
    serious.map(
      (v) => `${label ? `${label} ` : ""}${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`,
    ),
  ).toEqual([]);
}
