// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { Field } from "./Field";

afterEach(cleanup);

describe("labelled field", () => {
  it.each([
    ["nothing", {}, null, false],
    ["a hint", { hint: "Use commas to separate tags." }, "Use commas to separate tags.", false],
    ["an error", { error: "Enter an amount." }, "Enter an amount.", true],
    [
      "a hint and an error",
      { hint: "Use commas to separate tags.", error: "Enter an amount." },
      "Use commas to separate tags. Enter an amount.",
      true,
    ],
  ])("with %s describes the control accordingly", (_case, extra, description, invalid) => {
    render(
      <Field label="Amount" note="Optional" {...extra}>
        {(control) => <input {...control} />}
      </Field>,
    );
    const input = screen.getByRole("textbox", { name: "Amount" });
    const ids = input.getAttribute("aria-describedby");
    const described = ids
      ? ids
          .split(" ")
          .map((id) => document.getElementById(id)!.textContent)
          .join(" ")
      : null;
    expect(described).toBe(description);
    expect(input.getAttribute("aria-invalid")).toBe(invalid ? "true" : null);
  });

  it.each([
    ["select", (c: object) => <select {...c} />, "combobox"],
    ["text area", (c: object) => <textarea {...c} />, "textbox"],
  ])("labels a %s", (_kind, make, role) => {
    render(<Field label="Currency">{make}</Field>);
    expect(screen.getByRole(role, { name: "Currency" })).toBeTruthy();
  });
});
