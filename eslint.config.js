// Lint gate: `npx eslint . --max-warnings 0` (in scripts/test.sh after the format check), over
// every TypeScript and JavaScript file: the page, its tests, the host's injected scripts and the
// build scripts.
// typescript-eslint's type-checked preset, less the three rules named below.
import comments from "@eslint-community/eslint-plugin-eslint-comments/configs";
import js from "@eslint/js";
import importX, { createNodeResolver } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

// Layers, lowest first: each may import only the ones before it (and `ui` is
// shared by the React layers above `money`). `dates -> store -> notes -> money ->
// vault -> workspace`; nothing below imports `workspace`.
const LAYERS = {
  dates: ["store", "notes", "money", "ui", "vault", "workspace"],
  store: ["notes", "money", "ui", "vault", "workspace"],
  notes: ["money", "ui", "vault", "workspace"],
  money: ["ui", "vault", "workspace"],
  ui: ["vault", "workspace"],
  vault: ["workspace"],
};

const layerZones = Object.entries(LAYERS).map(([target, above]) => ({
  target: `./app/${target}`,
  from: above.map((layer) => `./app/${layer}`),
  message: `app/${target} sits below ${above.join(", ")} and must not import them.`,
}));

export default tseslint.config(
  { ignores: ["build/**", "node_modules/**", "assets/**", "**/*.d.ts"] },
  js.configs.recommended,
  ...tseslint.configs.recommendedTypeChecked,
  { files: ["**/*.{js,mjs,cjs}"], ...tseslint.configs.disableTypeChecked },
  comments.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: {
      parserOptions: {
        projectService: { allowDefaultProject: ["vitest.e2e.config.ts"] },
        tsconfigRootDir: import.meta.dirname,
      },
      globals: { ...globals.browser, ...globals.node },
    },
    plugins: { "import-x": importX },
    settings: {
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js", ".json"] })],
    },
    rules: {
      "@typescript-eslint/no-floating-promises": "error",
      // Three rules of the type-checked preset stay off: unbound-method flags every method
      // handed to `expect` or kept as a callback on an object that never uses `this`;
      // require-await flags async functions kept async for their callers' sake; and
      // no-unnecessary-type-assertion would rewrite some ninety casts for no behaviour.
      "@typescript-eslint/unbound-method": "off",
      "@typescript-eslint/require-await": "off",
      "@typescript-eslint/no-unnecessary-type-assertion": "off",
      "@typescript-eslint/no-misused-promises": ["error", { checksVoidReturn: { attributes: false } }],
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", destructuredArrayIgnorePattern: "^_" },
      ],
      "import-x/no-cycle": ["error", { ignoreExternal: true }],
      "import-x/no-restricted-paths": ["error", { zones: layerZones }],
      "import-x/no-self-import": "error",
    },
  },
  {
    // The two classic hook rules. The compiler-era rules of the plugin's preset
    // (refs, set-state-in-effect, ...) judge code written for the React Compiler,
    // which this page does not use.
    files: ["app/**/*.{ts,tsx}"],
    plugins: { "react-hooks": reactHooks },
    rules: { "react-hooks/rules-of-hooks": "error", "react-hooks/exhaustive-deps": "error" },
  },
  {
    // Page results and test doubles cross `page.evaluate` as untyped JSON.
    files: ["e2e/**/*.ts", "bench/**/*.ts"],
    rules: { "@typescript-eslint/no-explicit-any": "off" },
  },
  {
    // Tests read untyped JSON (stored documents, page results) and build code from text on
    // purpose; their doubles reject with plain values to check how those are reported.
    files: ["**/*.test.{ts,tsx}", "**/test-support*.ts", "e2e/**/*.ts", "bench/**/*.ts"],
    rules: {
      "@typescript-eslint/no-unsafe-argument": "off",
      "@typescript-eslint/no-unsafe-assignment": "off",
      "@typescript-eslint/no-unsafe-call": "off",
      "@typescript-eslint/no-unsafe-member-access": "off",
      "@typescript-eslint/no-unsafe-return": "off",
      "@typescript-eslint/no-implied-eval": "off",
      "@typescript-eslint/prefer-promise-reject-errors": "off",
    },
  },
  {
    // Tests and their support build whole vaults from every family, so they may
    // reach across layers; production code may not.
    files: ["**/*.test.{ts,tsx}", "**/test-support*.ts"],
    rules: { "import-x/no-restricted-paths": "off" },
  },
  {
    // Scripts the host injects into its web view, and the test host's pages: plain browser
    // scripts, not modules. The host writes its JSON in place of the two tokens before it
    // injects them; the title-bar script keeps to ES5, where a catch must name its error.
    files: ["host/**/*.js"],
    languageOptions: {
      sourceType: "script",
      globals: { ...globals.browser, __APP_NAME_JSON__: "readonly", __APP_ORIGINS_JSON__: "readonly" },
    },
    rules: { "@typescript-eslint/no-unused-vars": ["error", { caughtErrors: "none" }] },
  },
  {
    // The build and test scripts run in Node.
    files: ["scripts/**/*.{js,mjs}", "*.js"],
    languageOptions: { globals: globals.node },
  },
  {
    // eslint-disable comments must say why on the same line ("-- because ..."), and each
    // must still be needed.
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules: { "@eslint-community/eslint-comments/require-description": "error" },
  },
);
