#pragma once
// The intermediate-code generator: the one walk over the syntax tree that is
// also the semantic pass. It opens and closes scopes, turns declarations into
// symbols and types, gives expressions their types and conversions, reports
// what is wrong, and flattens statements into labels, jumps and three-address
// instructions of the program list.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kcc/icode/icode.h"
#include "kcc/parse/symbols.h"
#include "kcc/parse/syntax.h"
#include "kcc/parse/types.h"

namespace kcc {

// Process-wide state of one compilation's semantic pass, shared by the main
// generator and the scratch generators of constant evaluation.
struct SemanticState {
  ScopeSet scopes;
  int staticInitDepth = 0;   // raised while a static initial value is generated
  int32_t icodeCounter = 0;  // 3 per statement, 1 per infix expression and materialised condition
  // The file name that moving to a node's position put into the source
  // position last (during generation nothing else sets the file).
  const std::string* positionFile = nullptr;
  // Module-wide switches for the optimizer.
  bool usesStatementLabels = false;
  bool usesRegisterKeyword = false;
  bool usesBitFields = false;
  // Anonymous string objects that later equal literals share (option "gf").
  std::vector<Symbol*> mergeableStrings;
  // Objects and functions declared extern inside blocks, by name, so that
  // later declarations of the name refer to the same symbol.
  std::unordered_map<std::string, Symbol*> blockExterns;
  std::unordered_set<const Symbol*> definedFunctions;
  // Functions declared implicitly by a call, until a declaration replaces them.
  std::unordered_set<const Symbol*> implicitFunctions;
  // File-level functions with external linkage: whether every declaration so
  // far said inline without extern (then a definition makes no public symbol).
  std::unordered_map<Symbol*, bool> inlineOnly;
  // Functions with a declaration that says inline.
  std::unordered_set<const Symbol*> inlineFunctions;
  // The variable that holds the size in bytes of each variable-length array.
  std::unordered_map<const Symbol*, Symbol*> variableArraySizes;
};

// The bits of a conversion's classification (IcodeGenerator::classify).
namespace conv {
constexpr uint32_t NotConvertible = 0x1;
constexpr uint32_t Meaning = 0x2;
constexpr uint32_t Narrowing = 0x10;
constexpr uint32_t Widening = 0x20;
constexpr uint32_t FarToNear = 0x40;
constexpr uint32_t NearToFar = 0x80;
constexpr uint32_t ReturnDiffers = 0x100;
constexpr uint32_t CountDiffers = 0x200;
constexpr uint32_t ParameterDiffers = 0x400;
constexpr uint32_t OtherTarget = 0x800;
constexpr uint32_t ShorterArray = 0x1000;
constexpr uint32_t Silent = 0x2000;
constexpr uint32_t ToVoid = 0x10000;
constexpr uint32_t LosesConstValue = 0x20000;
constexpr uint32_t LosesConstTarget = 0x80000;
constexpr uint32_t UnknownCount = 0x100000;
}  // namespace conv

// A comparison ready for a test: its operands converted to a common type, or
// its value when both were constants.
struct Comparison {
  bool folded = false;
  bool value = false;
  OperandPtr left, right;
  // When one side is an integer constant: the other side's type before the
  // usual conversions (the range that message 8040 checks the constant
  // against).
  const Type* rangeType = nullptr;
};

// The image of an initializer and a position in it (initializers.cpp).
struct InitNode;
struct InitCursor;

// One declarator of a declaration.
struct DeclaratorRecord {
  std::string name;
  uint16_t storageClass = 0;
  const Type* type = nullptr;
  const ExpressionNode* initializer = nullptr;
  const ExpressionNode* width = nullptr;  // bit-field width
  bool hasWidth = false;
  bool isInline = false;                  // declared with the function specifier inline
  const SyntaxNode* node = nullptr;       // for the report position
  // The count of a variable-length array (its declarator's outermost size
  // that is no constant), or none.
  const ExpressionNode* variableCount = nullptr;
};

// Outcome of the tests a condition generated: whether every part of it was a
// constant, and then its value.
struct ConditionResult {
  bool constant = false;
  bool value = false;
};

class IcodeGenerator {
 public:
  // The generator of a compilation, appending to the given program list.
  IcodeGenerator(SemanticState& state, IcodeList& program);
  // A scratch generator with a list of its own (constant evaluation,
  // sizeof operands); what it generates is discarded.
  explicit IcodeGenerator(const IcodeGenerator& parent);

  // Generates the file-level block into the program list.
  void generateFile(const BlockNode& file);

  // Expressions: the operand holding the value, converted to target when
  // given. Flag kNoMaterialize: leave conditions unmaterialised.
  static constexpr int kNoMaterialize = 1;
  OperandPtr generateExpression(const ExpressionNode* node, const Type* target = nullptr, int flags = 0);

  // Conversion checks and conversions.
  uint32_t classify(const Type* from, const Type* to) const;
  uint32_t compareFunctions(const FunctionType* from, const FunctionType* to) const;
  void reportConversion(uint32_t bits, const Type* from, const Type* to, bool explicitCast, const std::string& prefix);
  OperandPtr convert(OperandPtr operand, const Type* to, bool explicitCast = false);

  // Integer constant evaluation for array sizes, enumerators, widths, cases.
  bool evalIntegerConstant(const ExpressionNode* node, int64_t& out);
  void checkStaticAssertion(const StaticAssertion& assertion);

  IcodeList& body() { return *body_; }
  SemanticState& state() { return state_; }

 private:
  // Flags of generateNode: keep an array or function as it is; give the
  // location itself (no constant folding of const objects).
  static constexpr int kNoDecay = 2;
  static constexpr int kLocation = 4;

  // --- statements (generate_statements.cpp) ---
  void generateBlock(const BlockNode& block, const CallExpression* parameters);
  void generateItem(const SyntaxNode* node);
  void generateStatement(const SyntaxNode* node);
  void generateFunction(const FunctionDefinition& def);
  void declareParameters(const CallExpression* parameters);
  Symbol* parameterDefinedFrom(size_t from) const;
  void receiveInRegisters(size_t first, const std::vector<std::pair<Symbol*, uint32_t>>& inRegisters);
  void declareOldStyleParameter(const std::string& name);
  const Type* oldStyleParameterType(const std::string& name);
  void generateIf(const IfStatement& s);
  void generateLoop(const LoopStatement& s);
  void generateLoopParts(const LoopStatement& s);
  // Generates into a new IcodeBlock appended to the body.
  void inNestedBlock(const std::function<void()>& generate);
  void generateSwitch(const SwitchStatement& s);
  void generateJump(const JumpStatement& s);
  void generateLabel(const LabelStatement& s);
  void generateReturn(const ExpressionNode* value);
  void generateFullExpression(const ExpressionNode* node);
  void flushDeferred();

  // --- conditions (conditions.cpp) ---
  ConditionResult jumpIf(const ExpressionNode* cond, IcodeLabel* label, bool whenFalse, bool isLoop = false,
                         bool warnConstant = true);
  OperandPtr materializeCondition(const ExpressionNode* node);
  ConditionResult emitTest(OperandPtr value, IcodeLabel* label, bool whenFalse);
  ConditionResult emitComparison(int cOp, OperandPtr left, OperandPtr right, IcodeLabel* label, bool whenFalse);

  // --- expressions (generate_expressions.cpp) ---
  OperandPtr generateNode(const ExpressionNode* node, int flags, const Type* target);
  OperandPtr generateLocation(const ExpressionNode* node);
  OperandPtr generateIdentifier(const std::string& name, int flags);
  OperandPtr functionName(int flags);
  OperandPtr generateConstant(const ConstantExpression& c);
  OperandPtr generateString(const StringExpression& s, const Type* target);
  OperandPtr generateInfix(const InfixExpression& e, int flags, const Type* target);
  OperandPtr generateUnary(const UnaryExpression& e, int flags);
  OperandPtr generatePostfix(const UnaryExpression& e);
  OperandPtr generateCall(const CallExpression& e);
  OperandPtr callFunction(Symbol* target, const FunctionType* type, const CallExpression& e, bool implicit);
  Symbol* declareImplicitFunction(const std::string& name);
  OperandPtr generateCast(const CastExpression& e);
  OperandPtr generateConditional(const ConditionalExpression& e, const Type* target);
  OperandPtr generateSizeof(const UnaryExpression& e);
  OperandPtr generateSubscript(const SubscriptExpression& e, int flags);
  OperandPtr generateMember(const InfixExpression& e, int flags);

  // --- operations (operations.cpp) ---
  OperandPtr binaryOperation(uint16_t op, OperandPtr left, OperandPtr right, bool compound);
  OperandPtr arithmetic(uint16_t op, OperandPtr left, OperandPtr right);
  OperandPtr pointerOffset(uint16_t op, OperandPtr pointer, OperandPtr integer);
  OperandPtr pointerDifference(OperandPtr left, OperandPtr right);
  std::optional<Comparison> prepareComparison(uint16_t op, OperandPtr left, OperandPtr right);
  OperandPtr assign(OperandPtr target, OperandPtr value);
  OperandPtr compoundAssign(uint16_t op, OperandPtr target, OperandPtr value);
  OperandPtr unaryArithmetic(int cOp, OperandPtr operand);
  OperandPtr addressOf(OperandPtr operand);
  OperandPtr dereference(OperandPtr operand);
  OperandPtr decay(OperandPtr operand);
  OperandPtr memberOf(OperandPtr address, const Member& member, uint16_t inheritedQualifiers);
  OperandPtr convertValue(OperandPtr operand, const Type* to);
  OperandPtr toBoolean(OperandPtr operand, const Type* to);
  OperandPtr toRvalue(OperandPtr operand);
  bool isAssignable(const Operand* target, bool reportProblems);

  // --- objects made by the compiler ---
  OperandPtr makeTemporary(const Type* type);
  OperandPtr makeStaticObject(const Type* type, OperandPtr value);

  // --- declarations (declarations.cpp) ---
  void declareDeclaration(const Declaration& decl, bool isParameter, IcodeFunc* function);
  // typeName: the declarators of a type name (cast, sizeof) need not name anything.
  void collectDeclarators(const Declaration& decl, const Type* base, const ExpressionNode* declarator, bool typeName,
                          std::vector<DeclaratorRecord>& records);
  // The type that a type name or parameter declaration gives.
  const Type* declaredType(const Declaration& decl);
  const Type* baseType(const Declaration& decl);
  const Type* specifiedType(const Declaration& decl, uint16_t qualifiers);
  const Type* applyDeclarator(const ExpressionNode* node, const Type* type, DeclaratorRecord* record);
  const FunctionType* settleConvention(const FunctionType* function, bool oldStyle);
  void declareTypedef(const DeclaratorRecord& record);
  void declareObject(DeclaratorRecord& record, bool isParameter);
  void narrowFloatParameter(Symbol* parameter);
  Symbol* declareFunction(const DeclaratorRecord& record, IcodeFunc* definition);
  // --- variable-length arrays (variable_arrays.cpp) ---
  // Whether a size that is no constant makes a variable-length array here.
  bool variableCountAllowed(const ExpressionNode* declarator, const DeclaratorRecord* record) const;
  void declareVariableArray(DeclaratorRecord& record);
  // sizeof of a variable-length array: its size variable; none for other values.
  OperandPtr variableArraySize(const Operand* value) const;

  const Type* declareStructSpecifier(const Declaration& decl, uint16_t qualifiers);
  const Type* declareEnumSpecifier(const Declaration& decl, uint16_t qualifiers);
  bool declareEnumerator(const ExpressionNode* item, const Type* constType, EnumTag* tag);
  void layoutMembers(StructTag* tag, const BlockNode& body);
  Symbol* findExternal(const std::string& name);

  // --- initializers (initializers.cpp) ---
  // The constant data of a static object's initializer (or of a compound
  // literal's at file level); none when the value is not constant or needs
  // code run at run time (reported unless an error came up on the way).
  OperandPtr staticValue(const ExpressionNode* init, const Type* type);
  // Gives a static object the value of its initializer.
  void initStatic(const ExpressionNode* init, Symbol* symbol);
  void initAutomatic(const DeclaratorRecord& record, Symbol* symbol);
  void initializeObject(Symbol* symbol, const ExpressionNode* init);
  void initializeAggregate(Symbol* symbol, const InitializerList& list);
  OperandPtr generateInitializer(const ExpressionNode* item, const Type* type);
  // The image of an initializer for an object of the type (what each part
  // is given), and its parts: a node from an item, a braced list into an
  // aggregate, designators and positions.
  std::unique_ptr<InitNode> initializerImage(const ExpressionNode* init, const Type* type);
  void initNode(InitNode& node, const ExpressionNode* item);
  void fillBraced(InitNode& object, const InitializerList& list);
  bool nextPart(std::vector<InitCursor>& path);
  void reportScalarDesignator(const DesignatedInitializer& designation, const Type* type);
  bool followDesignators(std::vector<InitCursor>& path, const DesignatedInitializer& designation);
  void initPart(std::vector<InitCursor>& path, const ExpressionNode* item);
  // The object's data from an image (values that are not constant as zero
  // bytes when asked, `constant` cleared), and the stores of those values.
  OperandPtr dataOf(const InitNode* node, const Type* type, bool zeroForNonConstant, bool& constant);
  OperandPtr packBitFields(const InitNode& node, const std::vector<Member>& members, size_t first,
                           bool zeroForNonConstant, bool& constant);
  void storeValues(const InitNode& node, const Operand& address);
  OperandPtr generateCompoundLiteral(const CompoundLiteral& e, int flags);
  OperandPtr stringForArray(const StringExpression& s, const Type* arrayType);
  void fitArrayToData(Symbol* symbol, const Operand* value);
  const Type* fitArrayType(const Type* arrayType, const Operand* value);

  // --- emitting ---
  void emit(IcodePtr record) { body_->push_back(std::move(record)); }
  void emitExpr(uint16_t op, const Operand* d, const Operand* a = nullptr, const Operand* b = nullptr) {
    emit(std::make_unique<IcodeExpr>(op, d, a, b));
  }
  IcodeLabel* newLabel(const char* stem, int request = 0);
  void placeLabel(IcodeLabel* label);
  void discardLabel(IcodeLabel* label);
  // Tidies the records emitted since `mark` by a condition that folded to a
  // constant: its gotos to the label (which will not be placed) go, and so
  // do the labels it placed itself once nothing jumps to them; what else it
  // emitted (calls, assignments in comma operands) stays.
  void dropGotosTo(size_t mark, const IcodeLabel* label);
  void emitGoto(IcodeLabel* label) { emit(std::make_unique<IcodeGoto>(label)); }
  void moveToPosition(const SyntaxNode* node);

  SemanticState& state_;
  IcodeList* body_;
  IcodeList* program_;
  std::unique_ptr<IcodeList> ownList_;
  bool scratch_ = false;
  IcodeList deferred_;
  bool deferPostfix_ = false;  // postfix stores may wait for the end of the full expression
  std::vector<IcodeLabel*> continueTargets_;
  std::vector<IcodeLabel*> breakTargets_;
  const Type* returnType_ = nullptr;
  Symbol* returnSlot_ = nullptr;
  bool returnSeen_ = false;
  const FunctionType* currentFunctionType_ = nullptr;
  // The function being defined, and the object its __func__ names (made on
  // first use).
  const Symbol* currentFunction_ = nullptr;
  Symbol* functionNameObject_ = nullptr;
  // Declarations of an old-style parameter list, by parameter name.
  std::unordered_map<std::string, std::pair<const Declaration*, const ExpressionNode*>> oldStyleParameters_;
  bool definingOldStyle_ = false;  // the declarator of an old-style definition is being applied
  // Raised while the declarators of block-scope objects are applied (sizes
  // that are no constant make variable-length arrays), and while parameter
  // declarations are (such sizes are allowed and the arrays become pointers).
  bool blockDeclarators_ = false;
  int parameterDepth_ = 0;
  // Labels made but not yet placed into a body (owned until placed).
  std::vector<std::unique_ptr<IcodeLabel>> pendingLabels_;
  // The case and default labels of the enclosing switches, by label node.
  std::unordered_map<const LabelStatement*, IcodeLabel*> caseLabels_;
};

// Whether an expression may name an object (a count that can only be
// evaluated where the names are declared).
bool mentionsNames(const ExpressionNode* e);

// Runs the semantic pass over the tree: creates the scope set, generates the
// program list and frees the scope set. Statistics for the optimizer are left
// in `features`.
struct ProgramFeatures {
  bool usesStatementLabels = false;
  bool usesRegisterKeyword = false;
  bool usesBitFields = false;
  int32_t icodeCounter = 0;
};
std::unique_ptr<IcodeList> generateProgram(const BlockNode& tree, ProgramFeatures* features = nullptr);

// Leaves out of the program the definitions of functions declared inline
// that are no public symbols and that nothing refers to.
void dropUnusedInlineFunctions(IcodeList& program, const std::unordered_set<const Symbol*>& inlineFunctions);

}  // namespace kcc
